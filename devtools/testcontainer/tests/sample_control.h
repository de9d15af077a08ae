// A small control built into the test program (module "vokasamplectl",
// ProgID "Voka.SampleControl"): it shows what a container sees of any
// control of ours without the database core: its site's ambient
// properties and identity, a persisted property set, and two events, one
// answered through a by-reference argument.
//   properties: Caption (text, saved), Count (32-bit, saved), SiteName,
//               SiteUserMode, SiteIdentity (read only)
//   methods:    Ask(prompt) -> the answer of the Prompt event
//               Tick() -> fires Ticked(Count) and counts up
//   events:     1 Prompt(prompt, answer by reference), 2 Ticked(count)
#pragma once

namespace samplectl {

constexpr const char* kProgId = "Voka.SampleControl";
constexpr const char* kModule = "vokasamplectl.dll";
// Controls made and not yet destroyed.
int LiveControls();

}  // namespace samplectl
