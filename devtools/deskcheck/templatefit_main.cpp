// templatefit: the text-fit check of the desktop check over every dialog
// template of the resource scripts given, headless. Each template is
// compiled as the build compiles it, made into a dialog by the platform
// (its font, dialog units and controls as the program gets them) and each
// label, button, check box, radio button, group title and popup entry is
// measured against its control.
//
//   templatefit [-I dir]... SCRIPT.rc...
//
// One line per template; exit status 1 when a text is cut or a script
// cannot be compiled.
#include "devtools/deskcheck/local_windows.h"
#include "devtools/deskcheck/text_fit.h"
#include "devtools/rescomp/compiler.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

INT_PTR CALLBACK PlainDialog(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG ? TRUE : FALSE; }

// Fails and cut texts of one template.
int CheckTemplate(const std::string& label, const rescomp::Resource& r, int* texts) {
  // Pages (child templates) are made inside a window, as their sheets do.
  static HWND host = CreateWindowExA(0, "#32770", "host", WS_POPUP, 0, 0, 800, 600, 0, 0, 0, nullptr);
  HWND dlg = CreateDialogIndirectParamA(GetModuleHandleA(nullptr),
                                        reinterpret_cast<const DLGTEMPLATE*>(r.data.data()), host, PlainDialog, 0);
  if (dlg == 0) {
    printf("%s: FAIL the template makes no dialog\n", label.c_str());
    return 1;
  }
  std::vector<std::string> cut;
  int n = 0;
  for (const deskcheck::WinRec& c : deskcheck::DescendantRecords(dlg)) {
    if (!(c.style & WS_VISIBLE)) continue;
    deskcheck::FitKind kind = deskcheck::FitKindOf(c);
    if (kind == deskcheck::FitKind::kNone) continue;
    ++n;
    std::string problem = deskcheck::TextFitProblem(c, nullptr);
    if (!problem.empty())
      cut.push_back(std::string(deskcheck::FitKindName(kind)) + " \"" + c.text + "\" (id " + std::to_string(c.id) +
                    ") cut: " + problem);
  }
  DestroyWindow(dlg);
  *texts += n;
  printf("%s: %s (%d texts)\n", label.c_str(), cut.empty() ? "ok" : "FAIL", n);
  for (const std::string& c : cut) printf("    %s\n", c.c_str());
  return static_cast<int>(cut.size());
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> includes, scripts;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-I" && i + 1 < argc)
      includes.push_back(argv[++i]);
    else
      scripts.push_back(a);
  }
  if (scripts.empty()) {
    fprintf(stderr, "usage: templatefit [-I dir]... SCRIPT.rc...\n");
    return 2;
  }
  int templates = 0, texts = 0, failures = 0, bad_templates = 0;
  // A script that another includes is checked there, in the context it
  // is compiled in.
  std::vector<std::string> texts_of;
  for (const std::string& script : scripts) {
    std::ifstream in(script);
    texts_of.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  auto included = [&](const std::string& script) {
    std::string name = std::filesystem::path(script).filename().string();
    for (const std::string& t : texts_of)
      if (t.find("#include") != std::string::npos && t.find("/" + name + "\"") != std::string::npos) return true;
    return false;
  };
  for (const std::string& script : scripts) {
    if (included(script)) continue;
    rescomp::CompileOptions options;
    options.script = script;
    options.include_dirs = includes;
    rescomp::CompileOutput out;
    try {
      out = rescomp::CompileScript(options);
    } catch (const std::exception& e) {
      printf("%s: FAIL cannot be compiled: %s\n", script.c_str(), e.what());
      ++failures;
      continue;
    }
    for (const rescomp::Resource& r : out.resources) {
      if (!r.type.is_number || r.type.number != rescomp::kRtDialog) continue;
      ++templates;
      int cut = CheckTemplate(script + " DIALOG " + r.name.Describe(), r, &texts);
      failures += cut;
      if (cut > 0) ++bad_templates;
    }
  }
  printf("templatefit: %d templates in %zu scripts, %d texts measured, %d cut in %d templates\n", templates,
         scripts.size(), texts, failures, bad_templates);
  return failures == 0 ? 0 : 1;
}
