// The questions the R-group machinery asks the user while a table is
// prepared and written: Add Rgroups (while the core is made from the
// query) and Enter Value For Rgroup Substituent (for a substituent without
// a value). The application that answers them installs itself when made.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace quadrel {

class CQuadrelApp;

// The application whose dialogs answer (the last one made); 0 none.
void InstallSubstituentQuestions(CQuadrelApp& app);
void RemoveSubstituentQuestions(CQuadrelApp& app);
CQuadrelApp* QuestionApp();

// Asks for the value of the found substituent record's field dbField (its
// sketch shown, none for a hydrogen, which shows "H") and stores the answer;
// the result code of PromptForSubstituentValue. The busy cursor and status
// window are put aside while the dialog is up.
int32_t AskSubstituentValue(CQuadrelApp& app, const std::string& label, int32_t sketch, int32_t dbField,
                            int32_t type, std::string* text, const std::function<int32_t()>& refind);

}  // namespace quadrel
