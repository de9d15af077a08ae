// The Object Manager: the stored objects of the open database by type,
// their details, deleting them and changing their name, description,
// read-only lock and permanence. The window's title and the attached
// sorting instructions follow a rename or delete when the dialog closes.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

struct FormWindowRecord;

// Database > Object Manager... on the form window.
void ObjectManager(QELWindowRecord* window, FormWindowRecord* record);

// Stores the object again with the asked permanence; the object's number
// afterwards. Automatic lists, forms and PL programs are left alone.
int32_t ChangeObjectPermanence(int32_t number, int32_t permanent);
// 1 when the object is the Object Manager window's modified form, or the
// modified attached sorting instructions of that name.
int32_t IsObjectInUse(int32_t number);
// 1 to go on making the object read-only (an object in use is saved first
// when the user says Yes).
int32_t ConfirmReadOnlyChange(QELWindowRecord* dialog, int32_t number);
// The read-only lock of the named object of the type.
int32_t IsObjectLocked(const char* name, int32_t type);
// Empties the default form name when the object bears it.
void ClearDefaultFormIfNamed(int32_t number);
// 1 when an automatic temporary list bears the name.
int32_t ListIsAutoList(const char* name);
