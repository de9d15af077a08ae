// The identity a control's client site gives its shared names: the
// container's address, or the process id when the site has no container.
#include "controls/common/control_object.h"
#include "controls/common/link_calls.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <string>

using namespace voka_controls;

namespace {

class Container final : public IOleContainer {
 public:
  HRESULT QueryInterface(REFIID, void** out) override {
    *out = this;
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT LockContainer(BOOL) override { return S_OK; }
  int refs = 1;
};

// A site whose container is the given one, or none.
class Site final : public IOleClientSite {
 public:
  explicit Site(Container* container) : container_(container) {}
  HRESULT QueryInterface(REFIID, void** out) override {
    *out = this;
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT SaveObject() override { return S_OK; }
  HRESULT GetContainer(IOleContainer** out) override {
    *out = container_;
    if (container_ == nullptr) return E_NOINTERFACE;
    container_->AddRef();
    return S_OK;
  }
  HRESULT ShowObject() override { return S_OK; }
  HRESULT OnShowWindow(BOOL) override { return S_OK; }
  HRESULT RequestNewObjectLayout() override { return S_OK; }
  int refs = 1;

 private:
  Container* container_;
};

std::string Name(IOleClientSite* site) {
  AmbientSite ambient;
  ambient.Attach(site);
  std::string name = MakeSharedName(ambient.ContainerIdentity(), "DB1");
  ambient.Attach(nullptr);
  return name;
}

TEST(AmbientSite, ControlsOfOneContainerShareItsSuffixAndWithoutOneTheProcessId) {
  char pid[32];
  snprintf(pid, sizeof pid, "DB1_%" PRIxPTR, static_cast<uintptr_t>(getpid()));
  char address[32];
  Container form;
  snprintf(address, sizeof address, "DB1_%" PRIxPTR, reinterpret_cast<uintptr_t>(static_cast<IOleContainer*>(&form)));
  Site a(&form), b(&form), loneA(nullptr), loneB(nullptr);
  EXPECT_EQ(Name(&a), address);
  EXPECT_EQ(Name(&b), address);
  EXPECT_EQ(form.refs, 1);  // the container reference is released at once
  // Two sites of a container that names none: one name, the process's.
  EXPECT_EQ(Name(&loneA), pid);
  EXPECT_EQ(Name(&loneB), pid);
  EXPECT_EQ(Name(nullptr), pid);
}

}  // namespace
