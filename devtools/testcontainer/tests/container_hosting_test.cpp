// What the container does for any control, shown with the sample control:
// its site and ambient properties, saved sets, events recorded and
// answered, calls by name and refusals.
#include "devtools/testcontainer/tests/sample_control.h"
#include "devtools/testcontainer/test_container.h"
#include "platform/com_activation.h"
#include "platform/tests/scratch_home.h"

#include <gtest/gtest.h>

namespace testcontainer {
namespace {

class ContainerHosting : public ScratchHome {
 protected:
  void SetUp() override {
    ScratchHome::SetUp();
    ASSERT_EQ(form_.RegisterModule(samplectl::kModule), S_OK);
  }
  void TearDown() override {
    form_.RemoveAll();
    EXPECT_EQ(samplectl::LiveControls(), 0);  // the form held the last references
    ScratchHome::TearDown();
  }
  TestContainer form_;
};

TEST_F(ContainerHosting, TheSiteGivesNameModeAndIdentity) {
  PlacedControl* c = form_.Place(samplectl::kProgId, "Sample1");
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->HasEventsForTest());
  EXPECT_EQ(c->GetText("SiteName"), "Sample1");
  EXPECT_EQ(c->GetText("SiteUserMode"), "True");
  EXPECT_EQ(c->GetText("SiteIdentity"), "1");
  form_.SetUserMode(false);  // design mode
  EXPECT_EQ(c->GetText("SiteUserMode"), "False");
  // A new control starts from its reset values.
  EXPECT_EQ(c->GetText("Caption"), "Sample");
  // Names on a form are unique; an unknown ProgID places nothing.
  HRESULT hr = S_OK;
  EXPECT_EQ(form_.Place(samplectl::kProgId, "Sample1", &hr), nullptr);
  EXPECT_EQ(hr, E_INVALIDARG);
  EXPECT_EQ(form_.Place("Voka.NoSuchControl", "Other", &hr), nullptr);
  EXPECT_EQ(hr, CO_E_CLASSSTRING);
  EXPECT_EQ(form_.RegisterModule("nosuchmodule.ocx"), CO_E_DLLNOTFOUND);
}

TEST_F(ContainerHosting, EventsAreRecordedByNameAndAnsweredThroughTheirReferences) {
  PlacedControl* c = form_.Place(samplectl::kProgId, "Sample1");
  ASSERT_NE(c, nullptr);
  form_.Answer("Sample1", "Prompt", [](DISPPARAMS* p, VARIANT*) {
    // The answer is the last argument: position 0.
    ASSERT_EQ(p->rgvarg[0].vt, VT_BSTR | VT_BYREF);
    SysFreeString(*p->rgvarg[0].pbstrVal);
    *p->rgvarg[0].pbstrVal = VokaSysAllocStringA("blue");
  });
  VARIANT prompt, answer;
  VariantInit(&prompt);
  prompt.vt = VT_BSTR;
  prompt.bstrVal = VokaSysAllocStringA("Colour?");
  ASSERT_EQ(c->Call("Ask", &prompt, 1, &answer), S_OK);
  VariantClear(&prompt);
  EXPECT_EQ(VariantText(answer), "blue");
  VariantClear(&answer);
  ASSERT_EQ(c->Call("Tick", nullptr, 0, nullptr), S_OK);
  ASSERT_EQ(c->Call("Tick", nullptr, 0, nullptr), S_OK);
  ASSERT_EQ(form_.Events().size(), 3u);
  EXPECT_EQ(form_.Events()[0].Line(), "Sample1.Prompt(Colour?, )");  // as it arrived
  EXPECT_EQ(form_.Events()[2].Line(), "Sample1.Ticked(1)");
  // A control taken off the form sends nothing more.
  form_.ClearEvents();
  form_.Remove("Sample1");
  EXPECT_EQ(form_.Find("Sample1"), nullptr);
  EXPECT_TRUE(form_.Events().empty());
}

TEST_F(ContainerHosting, ASavedSetPlacesTheControlAsItWasAndBadSetsPlaceNothing) {
  PlacedControl* c = form_.Place(samplectl::kProgId, "Sample1");
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->PutText("Caption", "Aspirin"), S_OK);
  ASSERT_EQ(c->PutLong("Count", 42), S_OK);
  EXPECT_EQ(c->PutText("Count", "many"), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(c->PutLong("NoSuchProperty", 1), DISP_E_UNKNOWNNAME);
  std::vector<uint8_t> saved;
  ASSERT_EQ(c->Save(&saved), S_OK);
  PlacedControl* copy = form_.PlaceSaved(samplectl::kProgId, "Sample2", saved);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetText("Caption"), "Aspirin");
  EXPECT_EQ(copy->GetText("Count"), "42");
  // A cut set, a length beyond the bytes and bytes that are no set.
  HRESULT hr = S_OK;
  std::vector<uint8_t> cut(saved.begin(), saved.end() - 3);
  EXPECT_EQ(form_.PlaceSaved(samplectl::kProgId, "Cut", cut, &hr), nullptr);
  EXPECT_TRUE(FAILED(hr));
  std::vector<uint8_t> longer = saved;
  longer[3] = 0x7f;
  EXPECT_EQ(form_.PlaceSaved(samplectl::kProgId, "Long", longer, &hr), nullptr);
  std::vector<uint8_t> junk = {4, 0, 0, 0, 'j', 'u', 'n', 'k'};
  EXPECT_EQ(form_.PlaceSaved(samplectl::kProgId, "Junk", junk, &hr), nullptr);
  EXPECT_EQ(hr, STG_E_READFAULT);
  EXPECT_EQ(form_.Find("Junk"), nullptr);
  EXPECT_EQ(samplectl::LiveControls(), 2);  // the refused ones are gone
}

}  // namespace
}  // namespace testcontainer
