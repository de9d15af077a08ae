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
  // A bound property of the control changed (its dispatch id); containers
  // that bind no data need not listen.
  virtual void BoundPropertyChanged(int32_t /*id*/) {}
  // Whether a bound property may change now (a data-bound container may
  // refuse while its record is locked); containers without binding allow.
  virtual bool BoundPropertyRequestEdit(int32_t /*id*/) { return true; }

 protected:
  ~IVokaClientSite() = default;
};
