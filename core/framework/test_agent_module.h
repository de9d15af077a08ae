// Our test agent module "assist": its QAP_ entry points drive the
// platform's test agent (input, read-back of windows).
#pragma once

// Registers the module with the module table (once).
void qelRegisterTestAgentModule();
