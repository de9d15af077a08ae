// Creating a database through the automation interface, and the connection
// and Hview a remote database's file keeps.
#include "vokalib/builtins/core_builtin_parts.h"

#include "pl/core/rtl_args.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_remote.h"
#include "vokalib/ds/ds_session.h"

#include <cstring>

namespace vokalib_builtins {

bool ServeCoreRemoteBuiltin(int number, XILArgs* args) {
  const pl::RtlArgs a{args};
  switch (number) {
    // DbCreateBegin (file, password): a creation id of 1 or more, 0 when
    // no file is named.
    case 8083: {
      int32_t id = WSCreateOpen(a.Str(0), a.Str(1));
      a.SetInt(id >= 1 ? id : 0);
      return true;
    }
    // DbCreateEnd: writes the new database (all or nothing).
    case 8087: WSCreateClose(a.Int(0)); return true;
    // DbCreateRemoteHView (id, Hview): the new file reaches that Hview; its
    // connection comes with SetRemoteDbConnection afterwards.
    case 8088: {
      DSConnBlock block = DSAllocConnBlock();
      if (block != nullptr) {
        WSCreateRemoteDB(a.Int(0), a.Str(1), block);
        DSFreeConnBlock(block);
      }
      return true;
    }
    // SetRemoteDbConnection (file, node, service, user, password, address,
    // port): the file keeps the connection, never the password.
    case 8090: DSSetRemoteDbConnection(a.Str(0), a.Str(1), a.Str(2), a.Str(3), a.Str(4), a.Str(5), a.Str(6)); return true;
    // GetHviewNameFromRAF (file, capacity, Hview out).
    case 8156: {
      char* out = a.StrRef(2);
      int32_t capacity = a.Int(1);
      bool ok = false;
      if (out != nullptr && capacity > 0) {
        ok = DSGetHviewNameFromRAF(a.Str(0), out, capacity) == 1;
        if (!ok) out[0] = '\0';
      }
      a.SetBool(ok);
      return true;
    }
    case 8157: a.SetBool(DSSetHviewNameInRAF(a.Str(0), a.Str(1)) == 1); return true;  // SetHviewNameInRAF
    default: return false;
  }
}

}  // namespace vokalib_builtins
