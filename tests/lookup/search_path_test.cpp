// The search path: NEBHELP_PATH and its empty elements, the default path by
// context, and the user's other sets.
#include "lookup/search_path.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_support.h"

namespace nebhelp {

// Sets as their directory and name in failure messages.
void PrintTo(const help_set& s, std::ostream* os) {
  *os << s.directory << " (" << s.name << ")";
}

namespace {

TEST(search_path, from_the_settings) {
  testing::scratch_dir dir;
  const std::string data = dir.path() + "/data", user = data + "/nebhelp";
  // Sets of every sort in the user's directory; only those with an index
  // count beyond the kinds, which stand in the path either way.
  for (const char* d : {"commands", "zeta", "alpha", "empty", ".hidden", "info/x"})
    std::filesystem::create_directories(user + "/" + d);
  for (const char* d : {"commands", "zeta", "alpha", ".hidden"})
    testing::write_file(user + "/" + d + "/NEBHELP.IDX", "");
  const std::string installed = "/opt/p/share/nebhelp";
  auto with = [](std::vector<help_set> before, const std::vector<help_set>& middle,
                 const std::vector<help_set>& after) {
    before.insert(before.end(), middle.begin(), middle.end());
    before.insert(before.end(), after.begin(), after.end());
    return before;
  };
  const help_set here{".", "."}, programming{user + "/programming", "programming"},
      commands{user + "/commands", "commands"}, info{user + "/info", "info"},
      conventions{user + "/conventions", "conventions"}, alpha{user + "/alpha", "alpha"},
      zeta{user + "/zeta", "zeta"}, python{user + "/python", "python"}, own{user, "user"},
      cpp{user + "/cpp", "cpp"}, installed_set{installed, "installed"};
  // The builtins: a set a shell, then what an older import left in the folder.
  auto builtins = [&](std::vector<std::string> shells) {
    std::vector<help_set> sets;
    for (const std::string& shell : shells)
      sets.push_back({user + "/builtins/" + shell, "builtins/" + shell});
    sets.push_back({user + "/builtins", "builtins"});
    return sets;
  };
  const std::vector<help_set> others{alpha, zeta, own, installed_set};
  auto in_code = [&](std::vector<std::string> shells) {
    return with({here, programming, commands, info}, builtins(shells),
                with({conventions}, others, {}));
  };
  auto at_prompt = [&](std::vector<std::string> shells) {
    return with({here}, builtins(shells),
                with({commands, info, programming, conventions}, others, {}));
  };
  const std::vector<help_set> code = in_code({"bash", "zsh", "fish"});
  const std::vector<help_set> prompt = at_prompt({"bash", "zsh", "fish"});
  std::vector<help_set> code_after_here(code.begin() + 1, code.end());
  // In code, the language's set leads; the C library's is the programming set.
  const std::vector<help_set> in_zeta =
      with({here, zeta, programming, commands, info}, builtins({"bash", "zsh", "fish"}),
           {conventions, alpha, own, installed_set});
  const std::vector<help_set> in_python = with({here, python}, code_after_here, {});
  const std::vector<help_set> in_cpp = with({here, cpp}, code_after_here, {});
  const help_set a{"/a", "a"}, b{"b/", "b"};
  struct {
    const char* name;
    const char* nebhelp_path;
    help_context context;
    std::vector<help_set> path;
    std::string language = "";
    std::string shell = "";
    const char* login_shell = nullptr;
  } cases[] = {
      {"default, in code", nullptr, help_context::code, code},
      {"default, at the prompt", nullptr, help_context::prompt, prompt},
      {"NEBHELP_PATH alone", "/a:b/", help_context::code, {a, b}},
      {"an empty element is the default", "/a::b/", help_context::prompt, with({a}, prompt, {b})},
      {"an empty NEBHELP_PATH is the default", "", help_context::code, code},
      {"a leading colon", ":/a", help_context::code, with({}, code, {a})},
      {"a directory twice counts first", "/a:.:/a:", help_context::code,
       with({a, here}, code_after_here, {})},
      {"a language's set first in code", nullptr, help_context::code, in_zeta, "zeta"},
      {"a language's set first before it is made", nullptr, help_context::code, in_python,
       "python"},
      {"C's is the programming set", nullptr, help_context::code, code, "c"},
      {"C++'s is the set cpp", nullptr, help_context::code, in_cpp, "c++"},
      {"and so is cpp's", nullptr, help_context::code, in_cpp, "cpp"},
      {"the prompt has no language", nullptr, help_context::prompt, prompt, "zeta"},
      {"the shell's builtins first", nullptr, help_context::prompt,
       at_prompt({"fish", "bash", "zsh"}), "", "fish"},
      {"then the login shell's", nullptr, help_context::prompt, at_prompt({"fish", "zsh", "bash"}),
       "", "fish", "/usr/bin/zsh"},
      {"the login shell's where no shell is known", nullptr, help_context::code,
       in_code({"zsh", "bash", "fish"}), "", "", "-zsh"},
      {"a shell without builtins of its own", nullptr, help_context::prompt,
       at_prompt({"bash", "zsh", "fish"}), "", "dash", "/bin/sh"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(search_path({.nebhelp_path = c.nebhelp_path,
                           .xdg_data_home = data.c_str(),
                           .home = "/home/u",
                           .exe = "/opt/p/bin/nebhelp",
                           .context = c.context,
                           .language = c.language,
                           .shell = c.shell,
                           .login_shell = c.login_shell}),
              c.path)
        << c.name;
}

TEST(search_path, where_the_user_directory_is) {
  const std::string home_sets = "/home/u/.local/share/nebhelp";
  struct {
    const char* name;
    const char* xdg;
    const char* home;
    std::string user;  // "" for none
  } cases[] = {
      {"XDG_DATA_HOME first", "/data", "/home/u", "/data/nebhelp"},
      {"HOME without XDG_DATA_HOME", nullptr, "/home/u", home_sets},
      {"a relative XDG_DATA_HOME is ignored", "data", "/home/u", home_sets},
      {"neither", nullptr, "", ""},
  };
  for (const auto& c : cases) {
    const auto path = search_path({.xdg_data_home = c.xdg, .home = c.home, .exe = ""});
    std::vector<help_set> user_sets;
    for (const help_set& s : path)
      if (s.name == "user") user_sets.push_back(s);
    EXPECT_EQ(user_sets.empty() ? "" : user_sets[0].directory, c.user) << c.name;
    EXPECT_EQ(path.back().name, c.user.empty() ? "." : "user") << c.name << ": no installed set";
  }
}

TEST(search_path, names_a_set_by_its_directory) {
  const std::pair<const char*, const char*> cases[] = {
      {"/x/y", "y"}, {"/x/y//", "y"}, {"y", "y"}, {".", "."}, {"/", "/"}};
  for (const auto& [directory, name] : cases)
    EXPECT_EQ(set_name(directory), name) << directory;
}

TEST(search_path, a_set_holds_an_index) {
  testing::scratch_dir dir;
  std::filesystem::create_directories("text_only");
  std::filesystem::create_directories("idx_dir/NEBHELP.IDX");
  std::filesystem::create_directories("a");
  testing::write_file("text_only/NEBHELP.TXT", "#x\n");
  testing::write_file("a/NEBHELP.IDX", "");
  EXPECT_TRUE(holds_help_set("a"));
  for (const char* d : {"text_only", "idx_dir", "missing"})
    EXPECT_FALSE(holds_help_set(d)) << d;
}

}  // namespace
}  // namespace nebhelp
