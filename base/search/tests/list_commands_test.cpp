// The List menu in the running program on the NCI database.
#include "base/browse/status_line.h"
#include "base/database/auto_temp_lists.h"
#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/search/list_commands.h"
#include "base/search/list_logic.h"
#include "base/search/search_commands.h"
#include "base/search/tests/form_search_fixture.h"
#include "base/settings/settings_ids.h"
#include "base/shell/form_store.h"
#include "base/shell/form_windows.h"
#include "base/settings/settings_store.h"
#include "base/query/query_save.h"
#include "base/browse/record_navigation.h"
#include "core/memory/global_handle.h"
#include "core/framework/window_ops.h"
#include "base/shell/form_window_stack.h"
#include "platform/test_agent.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/query/q_language.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void SetSetting(int32_t id, int32_t value) {
  if (auto* setting = static_cast<int32_t*>(GetSettingPtr(id))) *setting = value;
}

int32_t Hits() {
  DSSetCursorContext(0);
  return DSGetCursorTot(1);
}

void Search(const char* text) {
  QParsed* parsed = QParse(text, 0);
  ASSERT_NE(parsed, nullptr);
  ASSERT_EQ(QSearch(parsed), 1);
  QFree(parsed);
  DSSetCursorContext(0);
  DSSetCursorIndex(1);
}

class ListCommandTest : public FormSearchTest {
 protected:
  QELWindowRecord* window_ = nullptr;
  void Begin() {
    window_ = StartOnNci();
    ASSERT_NE(window_, nullptr);
    SetMode(window_, 2);
  }
  // A menu command as the menu bar sends it.
  void Menu(int32_t id) { SendMessageA(QELGetFrameHandle(), WM_COMMAND, static_cast<WPARAM>(id), 0); }
  // What the status line of the window shows as the search domain.
  std::string DomainShown() {
    FormWindowRecord record{};
    Read(window_, &record);
    return record.statusLine.fields[kStatusDomain].text;
  }
  // The text the form's first box (ID) shows.
  std::string IdShown() {
    std::string text;
    FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(FormOf(window_)));
    FormObject* box = FormObjAt(form, 0);
    if (LockFormObj(box)) {
      if (QELGlobalHandle data = box->box->sets[0].entry.data) {
        text = static_cast<const char*>(QELGlobalLock(data));
        QELGlobalUnlock(data);
      }
      UnlockFormObj(box);
    }
    QELGlobalUnlock(FormOf(window_));
    return text;
  }
  // The next Open List (or Select Object) dialog picks the named list with
  // the domain radio button given (102 the new list, 103 the database).
  void ChooseListWhenAsked(const char* title, const char* name, int32_t domainButton) {
    VokaTestAgentEnable(true);
    VokaAgentWhenWindow("#32770", title, [name, domainButton](HWND d) {
      HWND list = GetDlgItem(d, 15);
      LRESULT row = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
      SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
      if (domainButton) SendMessageA(d, WM_COMMAND, static_cast<WPARAM>(domainButton), 0);
      SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
  }
  std::string Description(int32_t type, const char* name) {
    char text[48] = "";
    DSGetObjDesc(DSGetObjNumberFromName(type, name), nullptr, nullptr, text, sizeof text);
    return text;
  }
};

TEST_F(ListCommandTest, TheFirstDiscardMakesTheDiscardList) {
  Begin();
  Search("ID < 4");
  ASSERT_EQ(Hits(), 3);
  DoListCommand(window_, 4);
  EXPECT_EQ(Hits(), 2);
  ASSERT_GE(DSGetObjNumberFromName(kListType, "Discard"), 0);
  EXPECT_EQ(Description(kListType, "Discard"), "Items deleted from list");
  EXPECT_EQ(GetMoveTarget(), DSGetObjNumberFromName(kListType, "Discard"));
  // Repeat moves the next item into the same list.
  DoListCommand(window_, 7);
  EXPECT_EQ(Hits(), 1);
}

TEST_F(ListCommandTest, MovingTheOnlyItemEndsInQueryMode) {
  Begin();
  Search("ID = 5");
  ASSERT_EQ(Hits(), 1);
  std::string said;
  AnswerBox(IDOK, &said);
  DoListCommand(window_, 4);
  EXPECT_NE(said.find("The current list has no more items."), std::string::npos) << said;
  FormWindowRecord record{};
  ASSERT_TRUE(Read(window_, &record));
  EXPECT_EQ(record.mode, 1);
}

TEST_F(ListCommandTest, CurrentAndCurrentUsesOneAutomaticList) {
  Begin();
  Search("ID < 11");
  EXPECT_EQ(ApplyListLogic("Current", "Current", kLogicAnd), 1);
  EXPECT_EQ(Hits(), 10);
  EXPECT_LT(DSGetObjNumberFromName(kAutoListType, "_t_current"), 0);
  EXPECT_EQ(ApplyListLogic("Entire Database", "Current", kLogicNot), 1);
  EXPECT_EQ(Hits(), 190);
}

TEST_F(ListCommandTest, CancelAfterTwoAppliesPutsTheHitListBack) {
  Begin();
  Search("ID < 11");
  int32_t afterFirst = 0, afterSecond = 0;
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", "List Logic", [&](HWND d) {
    // "Entire Database" NOT "Current", then "Entire Database" AND "Current".
    SendMessageA(d, WM_COMMAND, 23, 0);
    SendMessageA(GetDlgItem(d, 25), LB_SETCURSEL, 1, 0);
    SendMessageA(d, WM_COMMAND, 24, 0);
    afterFirst = Hits();
    SendMessageA(d, WM_COMMAND, 21, 0);
    SendMessageA(GetDlgItem(d, 25), LB_SETCURSEL, 1, 0);
    SendMessageA(d, WM_COMMAND, 24, 0);
    afterSecond = Hits();
    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  DoListCommand(window_, 9);
  EXPECT_EQ(afterFirst, 190);
  EXPECT_EQ(afterSecond, 190);
  EXPECT_EQ(Hits(), 10);
  // The form shows a record of the list put back, not one of the list
  // the applies had made.
  EXPECT_LT(std::atoi(IdShown().c_str()), 11) << IdShown();
}

TEST_F(ListCommandTest, AReservedListNameIsRefused) {
  Begin();
  Search("ID < 4");
  std::string said;
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", "Save List", [&said](HWND d) {
    SetDlgItemTextA(d, 20, "_x");
    VokaAgentWhenWindow("#32770", nullptr, [d, &said](HWND box) {
      if (box == d) return;
      char text[512] = "";
      GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
      said = text;
      SendMessageA(box, WM_COMMAND, IDOK, 0);
      VokaAgentWhenWindow("#32770", "Save List", [](HWND again) { SendMessageA(again, WM_COMMAND, IDCANCEL, 0); });
    });
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  DoListCommand(window_, 1);
  EXPECT_NE(said.find("reserved"), std::string::npos) << said;
  EXPECT_LT(DSGetObjNumberFromName(kListType, "_x"), 0);
}

TEST_F(ListCommandTest, DeleteTemporaryListsKeepsPermanentOnes) {
  Begin();
  Search("ID < 4");
  ASSERT_TRUE(DSSaveCurrentAutoList("_t01", "x"));
  ASSERT_TRUE(DSWriteCurrentListToDB("temp", "t", 0));
  ASSERT_TRUE(DSWriteCurrentListToDB("kept", "k", 1));
  EXPECT_EQ(AnyTemporaryListExists(), 1);
  DoListCommand(window_, 14);
  EXPECT_LT(DSGetObjNumberFromName(kAutoListType, "_t01"), 0);
  EXPECT_LT(DSGetObjNumberFromName(kListType, "temp"), 0);
  EXPECT_GE(DSGetObjNumberFromName(kListType, "kept"), 0);
  EXPECT_EQ(AnyTemporaryListExists(), 0);
  EXPECT_EQ(AnyListExists(), 1);
}

// Every command that changes the search domain shows it on the status
// line at once: a domain that Open List clears reads "All" again.
TEST_F(ListCommandTest, TheStatusLineFollowsTheSearchDomain) {
  Begin();
  Search("ID < 11");
  ASSERT_TRUE(DSWriteCurrentListToDB("ten", "t", 1));
  Menu(24 * 256 + 1);  // Set Search Domain to > Current List
  EXPECT_EQ(DSDomainIsSet(), 1);
  EXPECT_EQ(DomainShown(), "Subset");
  ChooseListWhenAsked("Open List", "ten", 103);
  Menu(8 * 256 + 2);  // List > Open List..., domain: the entire database
  EXPECT_EQ(DSDomainIsSet(), 0);
  EXPECT_EQ(DomainShown(), "All");
  Search("ID < 4");
  ChooseListWhenAsked("Open List", "ten", 102);
  Menu(8 * 256 + 2);  // domain: the new list
  EXPECT_EQ(Hits(), 10);
  EXPECT_EQ(DSDomainIsSet(), 1);
  EXPECT_EQ(DomainShown(), "ten");
  Menu(24 * 256 + 3);
  // Set Search Domain to > Other List... reads the chosen list, which
  // becomes both the hit list and the domain, and names it.
  Search("ID < 4");
  ChooseListWhenAsked("Select Object", "ten", 0);
  Menu(24 * 256 + 2);
  EXPECT_EQ(Hits(), 10);
  EXPECT_EQ(DSDomainIsSet(), 1);
  EXPECT_EQ(DomainShown(), "ten");
  Menu(24 * 256 + 3);  // Entire Database
  EXPECT_EQ(DomainShown(), "All");
}

// Apply shows the new hit list in the form while the dialog stays open.
TEST_F(ListCommandTest, ApplyRedisplaysTheForm) {
  Begin();
  Search("ID < 11");
  std::string during;
  bool cancelEnabled = false;
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", "List Logic", [&](HWND d) {
    cancelEnabled = IsWindowEnabled(GetDlgItem(d, IDCANCEL));
    // "Entire Database" NOT "Current": the records from ID 11 on.
    SendMessageA(d, WM_COMMAND, 23, 0);
    SendMessageA(GetDlgItem(d, 25), LB_SETCURSEL, 1, 0);
    SendMessageA(d, WM_COMMAND, 24, 0);
    during = IdShown();
    SendMessageA(d, WM_COMMAND, 1, 0);
  });
  Menu(8 * 256 + 9);
  EXPECT_TRUE(cancelEnabled);
  EXPECT_GE(std::atoi(during.c_str()), 11) << during;
  EXPECT_EQ(Hits(), 190);
}


// The tests below drive the List menu by its commands and answer its
// dialogs through their controls.
class ListMenuTest : public ListCommandTest {
 protected:
  // The next message box other than the dialog d gets answer; its text is
  // added to said_.
  void AnswerNextBox(HWND d, int answer) {
    VokaAgentWhenWindow("#32770", nullptr, [this, d, answer](HWND box) {
      if (box == d) return;
      char text[512] = "";
      GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
      boxes_.push_back(text);
      SendMessageA(box, WM_COMMAND, static_cast<WPARAM>(answer), 0);
    });
  }
  // Save List with the name typed and "Save query under the same name"
  // checked; a question it asks is answered Yes.
  void SaveListWithQuery(const char* name, bool expectQuestion) {
    VokaTestAgentEnable(true);
    VokaAgentWhenWindow("#32770", "Save List", [this, name, expectQuestion](HWND d) {
      SetDlgItemTextA(d, 20, name);
      SendMessageA(d, WM_COMMAND, 22, 0);
      if (expectQuestion) AnswerNextBox(d, IDYES);
      SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
    Menu(8 * 256 + 1);
  }
  int32_t ListLength(const char* name) {
    QELGlobalHandle kept = DSGetCurrentList(0);
    int32_t length = DSReadCurrentListFromDB(name) ? Hits() : -1;
    if (kept) {
      DSSetCurrentList(kept);
      qelGlobalFree(kept);
    }
    return length;
  }
  std::vector<std::string> boxes_;
};

// Saving list "A" with its query asks only about what exists: nothing
// when neither does, 5248 when only a query "A" is there; Yes stores both.
TEST_F(ListMenuTest, SaveListAsksAboutTheQueryOnlyWhenOneWouldBeReplaced) {
  Begin();
  PutQueryIntoMolBox(window_, ReferenceQuery("carbon-chlorine"));
  DoSearchCommand(window_, kSearchSSS);
  ASSERT_EQ(Hits(), 24);
  size_t before = Messages().size();
  SaveListWithQuery("B", false);
  EXPECT_GE(DSGetObjNumberFromName(kListType, "B"), 0);
  EXPECT_GE(DSGetObjNumberFromName(kQueryObjectType, "B"), 0);
  EXPECT_EQ(Messages().substr(before).find("Overwrite"), std::string::npos) << Messages().substr(before);

  SaveListWithQuery("A", false);
  ASSERT_TRUE(DSDeleteObj(DSGetObjNumberFromName(kListType, "A")));
  ASSERT_GE(DSGetObjNumberFromName(kQueryObjectType, "A"), 0);
  SaveListWithQuery("A", true);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "Overwrite query 'A'?");
  EXPECT_EQ(ListLength("A"), 24);
  EXPECT_GE(DSGetObjNumberFromName(kQueryObjectType, "A"), 0);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// A read-only query of the list's name is not replaced by the query
// saved with the list: the dialog says so and nothing is stored.
TEST_F(ListMenuTest, SaveListKeepsAReadOnlyQueryOfTheSameName) {
  Begin();
  PutQueryIntoMolBox(window_, ReferenceQuery("carbon-chlorine"));
  DoSearchCommand(window_, kSearchSSS);
  ASSERT_EQ(Hits(), 24);
  const char bytes[] = "kept";
  ASSERT_TRUE(DSPutObj(kQueryObjectType, "A", 0, bytes, sizeof bytes, "locked"));
  int32_t query = DSGetObjNumberFromName(kQueryObjectType, "A");
  ASSERT_GE(query, 0);
  DSSetObjLock(query, 1);
  size_t before = Messages().size();
  SaveListWithQuery("A", false);
  EXPECT_NE(Messages().substr(before).find("The query, <A>, is read-only. Unable to save it."), std::string::npos)
      << Messages().substr(before);
  EXPECT_LT(DSGetObjNumberFromName(kListType, "A"), 0);
  query = DSGetObjNumberFromName(kQueryObjectType, "A");
  ASSERT_GE(query, 0);
  EXPECT_EQ(DSGetObjLock(query), 1);
  int32_t size = 0;
  QELGlobalHandle stored = DSGetObjHandle(query, &size);
  ASSERT_NE(stored, 0u);
  EXPECT_EQ(size, static_cast<int32_t>(sizeof bytes));
  qelGlobalFree(stored);
}

// A read-only list is not replaced by a moved item's new list of its name.
TEST_F(ListMenuTest, ANewListDoesNotReplaceAReadOnlyOne) {
  Begin();
  Search("ID < 4");
  ASSERT_TRUE(DSWriteCurrentListToDB("old", "o", 1));
  DSSetObjLock(DSGetObjNumberFromName(kListType, "old"), 1);
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", "Move Item to a New List", [this](HWND d) {
    SetDlgItemTextA(d, 20, "old");
    AnswerNextBox(d, IDOK);
    PostMessageA(d, WM_COMMAND, IDOK, 0);
    VokaAgentAddStep([d] { PostMessageA(d, WM_COMMAND, IDCANCEL, 0); });
  });
  Menu(23 * 256 + 2);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "The list, <old>, is read-only. Unable to save it.");
  EXPECT_EQ(Hits(), 3);
  EXPECT_EQ(ListLength("old"), 3);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// Open List on an automatic list also puts the query kept with it, under
// the same number, back into the form.
TEST_F(ListMenuTest, OpeningAnAutomaticListRestoresItsQuery) {
  Begin();
  SetSetting(kSetAutoGenTempList, 1);
  SetMode(window_, 1);
  PutQueryIntoMolBox(window_, ReferenceQuery("carbon-chlorine"));
  {
    FormWindowRecord* pending = PushFormWindow(window_);
    SetPendingAutoListFlags(pending, 1);
    PopFormWindow(pending);
  }
  DoSearchCommand(window_, kSearchSSS);
  ASSERT_GE(DSGetObjNumberFromName(kAutoListType, "_t01"), 0);
  ASSERT_GE(DSGetObjNumberFromName(kQueryObjectType, "_q01"), 0);
  SetSetting(kSetAutoGenTempList, 0);
  // Another query and another hit list.
  FormWindowRecord* record = PushFormWindow(window_);
  QELGlobalHandle fresh = LoadFormByName("Sample");
  ASSERT_NE(fresh, 0u);
  ASSERT_EQ(ShowFormInWindow(window_, record, fresh, "Sample", 0), 1);
  PopFormWindow(record);
  Search("ID < 4");
  SetMode(window_, 2);
  ASSERT_EQ(QueryTextOf(window_), "");
  ChooseListWhenAsked("Open List", "_t01", 102);
  Menu(8 * 256 + 2);
  EXPECT_EQ(Hits(), 24);
  EXPECT_EQ(QueryTextOf(window_).rfind("MOL sss ", 0), 0u) << QueryTextOf(window_);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// Sort on Search is a toggle whose state the menu item's check mark shows.
TEST_F(ListMenuTest, SortOnSearchTogglesAndChecksTheMenuItem) {
  Begin();
  auto checked = [] {
    return (GetMenuState(GetMenu(QELGetFrameHandle()), 2060, MF_BYCOMMAND) & MF_CHECKED) != 0;
  };
  ASSERT_EQ(DSGetSortOnSearch(), 0);
  Menu(8 * 256 + 12);
  EXPECT_EQ(DSGetSortOnSearch(), 1);
  EXPECT_TRUE(checked());
  Menu(8 * 256 + 12);
  EXPECT_EQ(DSGetSortOnSearch(), 0);
  EXPECT_FALSE(checked());
}

// Discarding the item at the end of the hit list shows the new last item.
TEST_F(ListMenuTest, DiscardingTheLastItemShowsTheNewLastOne) {
  Begin();
  Search("ID < 4");
  FormWindowRecord* record = PushFormWindow(window_);
  GoToRecord(record->form, 0, 3, kEventLast);
  PopFormWindow(record);
  ASSERT_EQ(IdShown(), "3");
  Menu(8 * 256 + 4);
  EXPECT_EQ(Hits(), 2);
  EXPECT_EQ(IdShown(), "2");
  EXPECT_EQ(ListLength("Discard"), 1);
}

// Move Item to > New List... on a name in use asks 5247; No keeps the
// dialog and the old list, Yes replaces it with the moved item.
TEST_F(ListMenuTest, ANewListReplacesAnOldOneOfTheSameNameOnlyAfterYes) {
  Begin();
  Search("ID < 4");
  ASSERT_TRUE(DSWriteCurrentListToDB("old", "o", 1));
  bool keptAfterNo = false;
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", "Move Item to a New List", [this, &keptAfterNo](HWND d) {
    SetDlgItemTextA(d, 20, "old");
    AnswerNextBox(d, IDNO);
    PostMessageA(d, WM_COMMAND, IDOK, 0);
    VokaAgentAddStep([this, d, &keptAfterNo] {
      keptAfterNo = IsWindow(d) && DSGetObjNumberFromName(kListType, "old") >= 0;
      AnswerNextBox(d, IDYES);
      PostMessageA(d, WM_COMMAND, IDOK, 0);
    });
  });
  Menu(23 * 256 + 2);
  EXPECT_TRUE(keptAfterNo);
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[0], "Overwrite list 'old'?");
  EXPECT_EQ(Hits(), 2);
  EXPECT_EQ(ListLength("old"), 1);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// With automatic lists on, List Logic offers the newest stored list in
// both boxes; with them off, "Entire Database".
TEST_F(ListMenuTest, ListLogicPreselectsTheNewestListWhenAutomaticListsAreOn) {
  Begin();
  Search("ID < 4");
  ASSERT_TRUE(DSWriteCurrentListToDB("older", "first", 1));
  ASSERT_TRUE(DSWriteCurrentListToDB("newer", "second", 1));
  for (int32_t on : {1, 0}) {
    SetSetting(kSetAutoGenTempList, on);
    std::string first, second, description, state;
    VokaTestAgentEnable(true);
    VokaAgentWhenWindow("#32770", "List Logic", [&](HWND d) {
      char text[64] = "";
      SendMessageA(GetDlgItem(d, 20), LB_GETTEXT, SendMessageA(GetDlgItem(d, 20), LB_GETCURSEL, 0, 0),
                   reinterpret_cast<LPARAM>(text));
      first = text;
      SendMessageA(GetDlgItem(d, 25), LB_GETTEXT, SendMessageA(GetDlgItem(d, 25), LB_GETCURSEL, 0, 0),
                   reinterpret_cast<LPARAM>(text));
      second = text;
      GetDlgItemTextA(d, 27, text, sizeof text);
      description = text;
      GetDlgItemTextA(d, 29, text, sizeof text);
      state = text;
      SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
    });
    Menu(8 * 256 + 9);
    EXPECT_EQ(first, on ? "newer" : "Entire Database") << on;
    EXPECT_EQ(second, first) << on;
    EXPECT_EQ(description, on ? "second" : "All records in the search domain") << on;
    EXPECT_EQ(state, on ? "Permanent" : "") << on;
  }
  EXPECT_EQ(Hits(), 3);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// The list chosen in the Move Item dialog stays the target even when the
// transfer then fails: moving the only item ends the hit list (5296).
TEST_F(ListMenuTest, TheChosenTargetStaysWhenTheTransferFails) {
  Begin();
  Search("ID < 3");
  ASSERT_TRUE(DSWriteCurrentListToDB("first", "f", 1));
  ASSERT_TRUE(DSWriteCurrentListToDB("chosen", "c", 0));
  Search("ID = 5");
  std::string description, state;
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", "Move Item", [this, &description, &state](HWND d) {
    HWND list = GetDlgItem(d, 6);
    LRESULT row = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("chosen"));
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(6, LBN_SELCHANGE), static_cast<LPARAM>(list));
    char text[64] = "";
    GetDlgItemTextA(d, 5, text, sizeof text);
    description = text;
    GetDlgItemTextA(d, 23, text, sizeof text);
    state = text;
    AnswerNextBox(d, IDOK);
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  Menu(23 * 256 + 1);
  EXPECT_EQ(description, "c");
  EXPECT_EQ(state, "Temporary");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "The current list has no more items.");
  EXPECT_EQ(GetMoveTarget(), DSGetObjNumberFromName(kListType, "chosen"));
  EXPECT_EQ(DSIsMoveToListActive(), 1);
  EXPECT_EQ(ListLength("chosen"), 3);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// The List menu as it opens: Repeat names the target and how the last
// transfer went; without a target it is disabled and says so plainly.
TEST_F(ListMenuTest, RepeatNamesItsTargetInTheMenu) {
  Begin();
  Search("ID < 4");
  HWND frame = QELGetFrameHandle();
  auto item = [frame](UINT id, bool* enabled) {
    SendMessageA(frame, WM_INITMENU, static_cast<WPARAM>(GetMenu(frame)), 0);
    char text[96] = "";
    GetMenuStringA(GetMenu(frame), id, text, sizeof text, MF_BYCOMMAND);
    *enabled = (GetMenuState(GetMenu(frame), id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) == 0;
    return std::string(text);
  };
  bool enabled = true;
  EXPECT_EQ(item(2055, &enabled), "Repeat Move or Copy &to\tCtrl+T");
  EXPECT_FALSE(enabled);
  item(2062, &enabled);
  EXPECT_FALSE(enabled) << "no temporary list yet";
  Menu(8 * 256 + 4);  // Discard Item
  EXPECT_EQ(item(2055, &enabled), "Repeat Move &to Discard\tCtrl+T");
  EXPECT_TRUE(enabled);
  item(2062, &enabled);
  EXPECT_TRUE(enabled) << "Discard is a temporary list";
}

}  // namespace
