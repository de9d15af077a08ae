// What a container tells a control it hosts: its identity (the suffix of
// shared names) and the ambient properties the controls read.
#pragma once

#include <cstdint>
#include <string>

class IVokaClientSite {
 public:
  virtual uintptr_t ContainerIdentity() = 0;
  // False in design mode. A container that reports nothing counts as user
  // mode.
  virtual bool UserMode() = 0;
  virtual std::string DisplayName() = 0;

 protected:
  ~IVokaClientSite() = default;
};
