// A test container with the three modules registered (the core, the
// database control and the form box), in a scratch settings root.
#pragma once

#include "devtools/testcontainer/test_container.h"
#include "platform/modules.h"
#include "platform/test_agent.h"
#include "platform/tests/scratch_home.h"

#include <gtest/gtest.h>

#include <memory>

namespace testcontainer {

class FormWithModules : public ScratchHome {
 protected:
  void SetUp() override {
    ScratchHome::SetUp();
    voka::SetModuleSearchDirForTesting(CONTAINER_MODULE_DIR);
    form_ = std::make_unique<TestContainer>();
    for (const char* module : {"vokalib.dll", "qeldb.ocx", "qelbox.ocx"})
      ASSERT_EQ(form_->RegisterModule(module), S_OK) << module;
  }
  void TearDown() override {
    VokaAgentReset();
    VokaTestAgentEnable(false);
    form_.reset();
    voka::SetModuleSearchDirForTesting("");
    ScratchHome::TearDown();
  }
  std::unique_ptr<TestContainer> form_;
};

}  // namespace testcontainer
