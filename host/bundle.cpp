/*
 * Fills a fresh Lua table from the entry array, storing native openers as functions and module
 * sources as strings.
 */
#include "bundle.h"

void push_bundle_table(lua_State *L) {
  lua_newtable(L);
  for (size_t i = 0; i < bundle_entry_count; i++) {
    const BundleEntry &entry = bundle_entries[i];
    if (entry.opener != nullptr)
      lua_pushcfunction(L, entry.opener);
    else
      lua_pushlstring(L, bundle_data + entry.source.offset, entry.source.length);
    lua_setfield(L, -2, entry.key);
  }
}
