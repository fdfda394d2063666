/*
 * Turns a confinement into a Landlock ruleset descriptor. The kernel's ABI decides which rights
 * the ruleset handles, and a handled right is denied unless a rule grants it. One rule is then
 * added for each path that can be opened, and a single refused rule discards the whole ruleset.
 */
#include "system/landlock.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

namespace nebhelp {
namespace {

// The rights of Landlock's first ABI; later ones add more (below).
constexpr std::uint64_t first_rights =
    LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_READ_FILE |
    LANDLOCK_ACCESS_FS_READ_DIR | LANDLOCK_ACCESS_FS_REMOVE_DIR | LANDLOCK_ACCESS_FS_REMOVE_FILE |
    LANDLOCK_ACCESS_FS_MAKE_CHAR | LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG |
    LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO | LANDLOCK_ACCESS_FS_MAKE_BLOCK |
    LANDLOCK_ACCESS_FS_MAKE_SYM;
// Given by later ABIs, by their bits, so that older headers build too.
constexpr std::uint64_t refer = 1ULL << 13, truncate = 1ULL << 14;
// The rights that apply to a file, as opposed to a folder's.
constexpr std::uint64_t file_rights = LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_WRITE_FILE |
                                      LANDLOCK_ACCESS_FS_READ_FILE | truncate;

bool allow(int ruleset, const std::string& path, std::uint64_t rights, std::uint64_t handled) {
  const int fd = ::open(path.c_str(), O_PATH | O_CLOEXEC);
  if (fd < 0) return true;  // nothing there to allow
  struct stat st;
  // The kernel refuses a rule that gives a non-directory the rights of a folder, so a readable
  // file keeps READ_FILE and loses READ_DIR.
  if (::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode)) rights &= file_rights;
  landlock_path_beneath_attr rule{};
  // A rule may grant only what the ruleset handles: on ABI 2, truncate drops out of the /dev/null
  // rule here.
  rule.allowed_access = rights & handled;
  rule.parent_fd = fd;
  const bool added =
      ::syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0) == 0;
  ::close(fd);
  return added;
}

}  // namespace

int landlock_abi() {
  static const int abi = [] {
    // With this flag, a null attribute and size 0, the call creates nothing and returns the ABI
    // version. An error gives -1, which becomes 0; the static keeps the answer for later calls.
    const long v =
        ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    return v > 0 ? static_cast<int>(v) : 0;
  }();
  return abi;
}

int landlock_ruleset(const confinement& c) {
  const int abi = landlock_abi();
  if (abi < 1) return -1;
  landlock_ruleset_attr attributes{};
  // The kernel rejects a ruleset with rights it does not know, so refer needs ABI 2 and truncate
  // ABI 3.
  attributes.handled_access_fs = first_rights | (abi >= 2 ? refer : 0) | (abi >= 3 ? truncate : 0);
  const auto handled = attributes.handled_access_fs;
  const int ruleset =
      static_cast<int>(::syscall(SYS_landlock_create_ruleset, &attributes, sizeof attributes, 0));
  if (ruleset < 0) return -1;
  constexpr std::uint64_t read = LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;
  bool all = allow(ruleset, "/dev/null", LANDLOCK_ACCESS_FS_WRITE_FILE | read | truncate, handled);
  for (const std::string& path : c.readable)
    all = allow(ruleset, path, read, handled) && all;
  for (const std::string& path : c.runnable)
    all = allow(ruleset, path, read | LANDLOCK_ACCESS_FS_EXECUTE, handled) && all;
  if (!all) {
    ::close(ruleset);
    return -1;
  }
  return ruleset;
}

}  // namespace nebhelp
