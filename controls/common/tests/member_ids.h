// A script binds a control's members by name, a compiled container by the
// ids of the registered library: both must give every member its documented
// id, or a call reaches another property or method.
#pragma once

#include "platform/com.h"
#include "platform/typelib.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testcore {

struct MemberId {
  DISPID id;
  const char* name;
};

// Checks every member of `ids` through the control's own dispatch and
// through the type information it hands a container.
inline void ExpectMemberIds(IDispatch* control, const std::vector<MemberId>& ids) {
  ITypeInfo* info = nullptr;
  ASSERT_EQ(control->GetTypeInfo(0, 0, &info), S_OK);
  for (const MemberId& c : ids) {
    std::u16string name(c.name, c.name + std::char_traits<char>::length(c.name));
    LPOLESTR names[] = {reinterpret_cast<LPOLESTR>(name.data())};
    DISPID byControl = 0;
    MEMBERID byLibrary = 0;
    EXPECT_EQ(control->GetIDsOfNames(IID_NULL, names, 1, 0, &byControl), S_OK) << c.name;
    EXPECT_EQ(byControl, c.id) << c.name;
    EXPECT_EQ(info->GetIDsOfNames(names, 1, &byLibrary), S_OK) << c.name;
    EXPECT_EQ(byLibrary, c.id) << c.name;
  }
  info->Release();
}

}  // namespace testcore
