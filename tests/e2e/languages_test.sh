#!/usr/bin/env bash
# Help in Python and C++ code against the documentation that this machine
# has: the Python set from python3.11-doc's info manual, the C++ set from
# cppreference-doc-en-html. Each name stands in a line of code, and nebhelp
# --line with the language's context runs with the cursor on each part of
# the name and just right of it; every run must show the entry that the set
# gives the name (the whole qualified name, or the shorter one a programmer
# means), whose title holds the words given. Without a Python manual the
# plain import says which package gives one; --context takes only the
# contexts it names. What the machine lacks is skipped.
source "$(dirname "$0")/lib.sh"
user=$HOME/.local/share/nebhelp
cd "$work"

# LANGUAGE|LINE|NAME IN THE LINE|NAME IN THE SET|WORDS OF ITS TITLE
cat >cases <<'CASES'
python|print("hello", x)|print|print|print
python|n = len(items)|len|len|len
python|with open(path) as f:|open|open|open
python|for k in sorted(d):|sorted|sorted|sorted
python|if isinstance(x, int):|isinstance|isinstance|isinstance
python|for i, v in enumerate(xs):|enumerate|enumerate|enumerate
python|for a, b in zip(xs, ys):|zip|zip|zip
python|parts = line.split(",")|line.split|split|split
python|s = ", ".join(names)|join|join|join
python|word = w.strip()|w.strip|strip|strip
python|t = s.replace("a", "b")|s.replace|replace|replace
python|if name.startswith("_"):|name.startswith|startswith|startswith
python|msg = "{}".format(x)|format|format|format
python|x = str.lower(s)|str.lower|str.lower|lower
python|for k, v in d.items():|d.items|items|items
python|n = self.items()|self.items|items|items
python|v = d.get(k, 0)|d.get|get|get
python|ks = dict.keys(d)|dict.keys|dict.keys|keys
python|xs.append(x)|xs.append|append|Operation
python|xs.sort(key=len)|xs.sort|sort|sort
python|here = os.getcwd()|os.getcwd|os.getcwd|getcwd
python|names = os.listdir(p)|os.listdir|os.listdir|listdir
python|p = os.path.join(a, b)|os.path.join|os.path.join|join
python|if os.path.exists(p):|os.path.exists|os.path.exists|exists
python|home = os.environ["HOME"]|os.environ|os.environ|environ
python|p = pathlib.Path(name)|pathlib.Path|pathlib.Path|paths
python|text = p.read_text()|p.read_text|read_text|read_text
python|r = subprocess.run(cmd)|subprocess.run|subprocess.run|run
python|out = subprocess.check_output(cmd)|subprocess.check_output|subprocess.check_output|check_output
python|p = subprocess.Popen(cmd)|subprocess.Popen|subprocess.Popen|Popen
python|s = re.sub(r"\s+", " ", s)|re.sub|re.sub|sub
python|m = re.match(p, s)|re.match|re.match|match
python|rx = re.compile(p)|re.compile|re.compile|compile
python|data = json.loads(text)|json.loads|json.loads|loads
python|text = json.dumps(obj)|json.dumps|json.dumps|dumps
python|args = sys.argv[1:]|sys.argv|sys.argv|sys
python|import subprocess|subprocess|subprocess|subprocess
python|import argparse|argparse|argparse|argparse
cpp|std::vector<int> v;|std::vector|std::vector|std::vector
cpp|v.push_back(x);|v.push_back|push_back|push_back
cpp|std::cout << x;|std::cout|std::cout|std::cout
cpp|std::sort(v.begin(), v.end());|std::sort|std::sort|std::sort
cpp|auto p = std::make_unique<T>(1);|std::make_unique|std::make_unique|make_unique
cpp|int m = std::max(a, b);|std::max|std::max|std::max
cpp|int m = max(a, b);|max|max|std::max
cpp|std::string s = "x";|std::string|std::string|std::basic_string
cpp|std::map<int, int> m;|std::map|std::map|std::map
cpp|std::unordered_map<K, V> m;|std::unordered_map|std::unordered_map|unordered_map
cpp|std::unique_ptr<T> p;|std::unique_ptr|std::unique_ptr|unique_ptr
cpp|auto p = std::make_shared<T>();|std::make_shared|std::make_shared|make_shared
cpp|std::shared_ptr<T> p;|std::shared_ptr|std::shared_ptr|shared_ptr
cpp|std::thread t(f);|std::thread|std::thread|std::thread
cpp|std::mutex m;|std::mutex|std::mutex|std::mutex
cpp|std::lock_guard<std::mutex> g(m);|std::lock_guard|std::lock_guard|lock_guard
cpp|auto t = std::chrono::steady_clock::now();|std::chrono::steady_clock::now|std::chrono::steady_clock::now|steady_clock::now
cpp|std::chrono::duration<double> d;|std::chrono::duration|std::chrono::duration|duration
cpp|std::this_thread::sleep_for(d);|std::this_thread::sleep_for|std::this_thread::sleep_for|sleep_for
cpp|auto it = std::find(b, e, x);|std::find|std::find|std::find
cpp|int s = std::accumulate(b, e, 0);|std::accumulate|std::accumulate|accumulate
cpp|std::transform(b, e, o, f);|std::transform|std::transform|transform
cpp|std::getline(std::cin, line);|std::getline|std::getline|getline
cpp|std::cin >> x;|std::cin|std::cin|std::cin
cpp|std::cerr << e.what();|std::cerr|std::cerr|std::cerr
cpp|std::cout << std::endl;|std::endl|std::endl|std::endl
cpp|std::ifstream in(path);|std::ifstream|std::ifstream|basic_ifstream
cpp|std::stringstream ss;|std::stringstream|std::stringstream|basic_stringstream
cpp|std::optional<int> o;|std::optional|std::optional|std::optional
cpp|std::variant<int, float> v;|std::variant|std::variant|std::variant
cpp|auto b = std::move(a);|std::move|std::move|std::move
cpp|std::array<int, 3> a;|std::array|std::array|std::array
cpp|std::pair<int, int> p;|std::pair|std::pair|std::pair
cpp|std::function<void()> f;|std::function|std::function|std::function
cpp|auto s = std::to_string(n);|std::to_string|std::to_string|to_string
cpp|v.emplace_back(1, 2);|v.emplace_back|emplace_back|emplace_back
cpp|auto t = s.substr(0, 3);|s.substr|substr|substr
cpp|n = std::vector<int>::size_type{};|std::vector|std::vector|std::vector
CASES

have_python=no have_cpp=no
if compgen -G '/usr/share/info/python3*.info*' >/dev/null; then
  have_python=yes
  # What is checked is the set, not the time: under the sanitizers and a loaded
  # machine the Python manual alone can take longer than a manual's 10 s.
  check "nebhelp-info makes the Python set" env NEBHELP_INFO_MANUAL_MS=300000 "$build_dir/nebhelp-info" -C "$user/python" \
    "$(basename "$(ls /usr/share/info/python3*.info* | sort -V | tail -1)" | sed 's/\.info.*//')"
else
  e2e_skip "the Python manual (python3.11-doc) is not installed"
fi
if [ -e /usr/share/devhelp/books/cppreference-doc-en-cpp/cppreference-doc-en-cpp.devhelp2 ]; then
  have_cpp=yes
  check "nebhelp-man --cpp makes the C++ set" "$build_dir/nebhelp-man" --cpp
else
  e2e_skip "the C++ reference (cppreference-doc-en-html) is not installed"
fi

# Runs each case in a pseudo-terminal of its own, reads the title row of the
# first screen and ends nebhelp with SIGTERM (its exact display pages on
# every key); prints "ok: ..." or "FAILED: ..." lines and the counts.
python3 - "$build_dir/nebhelp" "$user" "$have_python" "$have_cpp" cases >results <<'EOF_PY'
import os, pty, re, select, signal, sys, time

nebhelp, user, have = sys.argv[1], sys.argv[2], {'python': sys.argv[3], 'cpp': sys.argv[4]}
cases = open(sys.argv[5]).read().splitlines()

def titles_of(language):
    """Each name of the set (folded) and the title of its entry."""
    sets = os.path.join(user, language)
    text = open(os.path.join(sets, 'NEBHELP.TXT'), 'rb').read()
    lines = open(os.path.join(sets, 'NEBHELP.IDX'), 'rb').read().split(b'\n')
    out = {}
    for name, number in zip(lines[0::2], lines[1::2]):
        start = int(number) + 1
        out.setdefault(name.decode('latin-1').upper(), text[start:text.index(b'\n', start)])
    return out

def first_title(line, cursor, language):
    pid, fd = pty.fork()
    if pid == 0:
        os.environ['TERM'] = 'xterm'
        os.execv(nebhelp, [nebhelp, '--line', line, '--cursor', str(cursor),
                           '--context', 'code:' + language])
    out, end = b'', time.time() + 10
    while time.time() < end:
        ready, _, _ = select.select([fd], [], [], 0.05)
        if ready:
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                break
            out += chunk
        elif b'NEBHELP' in out:
            break
    os.kill(pid, signal.SIGTERM)
    while True:  # the terminal is given back; read what it says till the end
        try:
            if not os.read(fd, 65536):
                break
        except OSError:
            break
    os.waitpid(pid, 0)
    os.close(fd)
    row = re.search(rb'NEBHELP (.*?)\x1b\[2;1H', out, re.S)
    return re.sub(rb'\x1b\[[0-9;]*m', b'', row.group(1)).rstrip() if row else b''

titles, passed, failed = {}, 0, 0
for case in cases:
    language, line, target, name, words = case.split('|')
    if have[language] != 'yes':
        continue
    if language not in titles:
        titles[language] = titles_of(language)
    wanted = titles[language].get(name.upper())
    at = line.index(target)
    # The cursor on the first letter of each part, then just right of the name.
    parts = [at] + [at + m.end() for m in re.finditer(r'\.|::', target)] + [at + len(target)]
    for p in parts:
        shown = first_title(line, p + 1, language)
        what = f'{language}: {line!r} at column {p + 1}: {name}'
        if wanted is None:
            print(f'FAILED: {what}: the set has no such name')
        elif shown != wanted or words.encode() not in shown:
            print(f'FAILED: {what}: {shown!r}, not {wanted!r} with {words!r}')
        else:
            print(f'ok: {what}')
            passed += 1
            continue
        failed += 1
print(f'{passed} passed, {failed} failed')
EOF_PY
cat results
check "every name shows its entry with the cursor on each of its parts" \
  grep -q ' 0 failed$' results

# Without a Python manual, the plain import says which package gives one.
mkdir -p no_python/info
cp "$source_dir/tests/fixtures/info/notags.info" no_python/info/
INFOPATH=$work/no_python/info HOME=$work/no_python "$build_dir/nebhelp-info" >no_python/out 2>&1 || true
check "no Python manual: nebhelp-info names python3-doc in a line" \
  grep -qx 'nebhelp-info: python: no Python manual in the info folders; the package python3-doc gives it' \
  no_python/out
check "no Python manual: the info set is still made" test -s no_python/.local/share/nebhelp/info/NEBHELP.IDX
# A context is prompt, code or code:LANG of small letters, digits and "+";
# with no terminal (setsid: none to open), a good one ends in 255.
for bad in code: code:Py 'code:a b' python; do
  check "--context $bad is refused" setsid -w bash -c '"$1" --context "$2" x 2>/dev/null </dev/null; [ $? = 2 ]' _ \
    "$build_dir/nebhelp" "$bad"
done
for good in code code:cpp code:c++ code:python3 prompt; do
  check "--context $good is taken (no terminal here: 255)" \
    setsid -w bash -c '"$1" --context "$2" x 2>/dev/null </dev/null; [ $? = 255 ]' _ "$build_dir/nebhelp" "$good"
done
e2e_done
