// The paragraphs of a command's page that describe its options, each to be
// an entry of its own, so that "grep -r" at the prompt shows what -r does.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nebhelp {

struct option_paragraph {
  std::vector<std::string> forms;  // "-r", "--recursive": as the page spells them, no argument
  std::string text;                // its lines as the page shows them, each with its line feed
};

// The option paragraphs of a rendered page body, in its order: a line whose
// text begins with an option ("-r, --recursive", "-e PATTERNS,
// --regexp=PATTERNS", "-4      Forces IPv4", "-S .suf --suffix .suf", a
// list's "o   --raw-output / -r:", "-pnum  or  --strip=num", "-# --fast"),
// or tag lines one under the other ("-O file" over
// "--output-document=file"), then the blank lines and lines indented deeper
// than it that follow; then each paragraph of prose about an option that no
// tag gives ("The -e option is used to edit..."). An option within such a
// paragraph belongs to it; a paragraph with no form that a topic can name
// ("-", "--", "-NUM") is left out. Options that differ only in case ("-r"
// and "-R") keep their own paragraphs: the lookup by whole words takes the
// topic's own case.
std::vector<option_paragraph> option_paragraphs(std::string_view body);

// The forms that name the paragraph: its own, and for "-#" the digits it
// stands for, -1 to -9.
std::vector<std::string> named_forms(const option_paragraph& p);

// The names of an option for the command, "grep -r": the command, a blank
// and the form.
std::string option_name(std::string_view command, std::string_view form);

}  // namespace nebhelp
