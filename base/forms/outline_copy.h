// A copy of a form object drawn as a bare outline while the object is
// resized: it keeps the object's geometry and look (a table's columns, a
// group's nested objects) so that the outline shows them, but none of the
// data the object shows.
#pragma once

struct FormObject;

// A deep copy of from without its data; 1 on success. The copy is freed
// with FreeFormObjData.
int CopyFormObjOutline(FormObject* to, const FormObject* from);
// What an object owns of its data goes: a box's cached font, compiled
// format, data sets and label; a table's rows, caches, column labels and
// floating boxes; a group passes it on to its nested objects.
void DetachFormObjData(FormObject* object);
