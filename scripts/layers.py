#!/usr/bin/env python3
"""The layer check: every folder of the tree belongs to a layer, and a layer's code includes, links
and uses the symbols of only itself and the layers its rule names (LAYERS below, the table of
docs/ARCHITECTURE.md, section 1). Whatever no rule allows is refused.

  scripts/layers.py [--build folder] [source root]          check the tree; exit 1 naming each refusal
  scripts/layers.py --uses [--build folder] [source root]   which layer uses which today
  scripts/layers.py --table                                 the rules as docs/ARCHITECTURE.md shows them

The build folder (by default build/test of the tree, when it is configured) is the one whose
dependency files and objects are read; without one, the compiler is asked for every object (minutes)
and no symbol is read.

What it reads:
- the tree's files: in a git checkout, the files git lists (tracked, and new ones not ignored);
  elsewhere every file but those of .git, __pycache__ and build folders (a CMakeCache.txt inside).
  Every file sits in a layer's folder; a symbolic link points into its own layer;
- CMake's own view of the tree: a fresh configure into a scratch folder, with the build folder's
  settings, gives the link graph (`cmake --graphviz`), the file API's code model (the folder each
  target is made in, the files it compiles, its precompiled headers, its link lines; PROBE below adds
  a never-built executable per library so that the link line linking it brings shows too), the
  libraries every program is linked with (the file API's toolchains) and the compile commands.
  Generator expressions, list variables, aliases and calls from other folders are thus resolved as
  the build resolves them. A target belongs to the layer of the files it compiles (of its folder when
  it compiles none of the tree);
- what the compiler read for each object: its dependency file, as the build folder keeps it (`ninja
  -t deps`) when the object was built there with the same command since its files last changed,
  else what the compiler reads preprocessing the object's compile command (clang's dependency
  scanner beside clang, `-M` of another compiler). Every file of the tree the compiler read must be
  reached from the object's source (or a header its command puts in it) through includes the check
  reads; a file of the build folder must be a generated header a layer owns (GENERATED);
- includes: the include directives of every C and C++ file (by its name: SOURCE_KINDS, and `X.h.in`
  templates), of every file a target compiles or puts in each of its sources (`-include`, a
  precompiled header), of every file an include reaches and of every file the compiler read, found
  as the preprocessor finds them (lines joined at a backslash, comments taken out, `#` or `%:`).
  An include is resolved as the compiler resolves it: a quoted one first beside its file, then under
  each include folder of the compile commands; every file it can name that way counts. In a file of
  the tree, an include by a macro, by an absolute path or with `..` is refused;
- include folders: the compile commands may name a folder only with `-I` (a folder of the tree whose
  layer the target may use, or a folder of the build folder holding a generated header of such a
  layer) and with `-isystem` (a folder out of the tree and the build folder: a package's headers).
  Every other option that adds include folders or moves the search (`-iquote`, `-idirafter`,
  `--include-directory`, `--sysroot`, ...), one passed past the driver (`-Xclang`, `-Xpreprocessor`,
  `-Wp,`) and a response file (`@file`) are refused;
- links: from CMake's graph, through interface and imported targets to the targets behind them; the
  objects of another target compiled in count as a link to it; a library file of the build linked
  by its path is refused. Then each target's link lines, but for what the targets it links by name
  bring: a library or object of the tree by its path (in a link option, -Wl, or -Xlinker, an imported
  target's file, ...) is refused, a library of the tree by its linker name (-l) is a link to its
  layer, another file of the tree or the build folder and a response file are refused;
- symbols: the undefined symbols of each object the build folder holds as built from its files as
  they are (nm), each defined by an object of its own layer or of one its rule names, when an object
  of the tree defines it at all and the C and C++ libraries do not.
"""

import bisect
import concurrent.futures
import functools
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field


@dataclass(frozen=True)
class Layer:
    name: str
    folders: tuple  # the folders it owns, each with its sub-folders unless `exact`
    uses: tuple  # the layers it may include and link, besides itself
    code: bool = True  # False: no C or C++ file may sit in its folders
    exact: bool = False  # its folders alone, not their sub-folders
    open: bool = False  # every layer may link its targets


PLATFORM = ("base", "gfx", "ui", "sdl", "host", "media", "kits")
PRODUCT = PLATFORM + ("records", "state", "core", "net", "frame", "browse", "account", "resume",
                      "employer", "app", "http", "service")
SCREEN = ("frame", "net", "core", "state", "records", "kits", "media", "ui", "gfx", "base")

# The layer table, from the bottom up. docs/ARCHITECTURE.md shows it as `--table` prints it.
LAYERS = (
    Layer("base", ("platform/base",), ()),
    Layer("gfx", ("platform/gfx",), ("base",)),
    Layer("ui", ("platform/ui",), ("gfx", "base")),
    Layer("sdl", ("platform/host/sdl",), ("base",)),  # SDL2 opened on its first call (kelvaro_sdl)
    Layer("host", ("platform/host",), ("sdl", "ui", "gfx", "base")),
    Layer("media", ("platform/media",), ("sdl", "ui", "gfx", "base")),
    Layer("kits", ("platform/kits",), ("host", "sdl", "ui", "gfx", "base")),
    Layer("records", ("records",), ("base",)),
    Layer("state", ("state",), ("records", "base")),  # what the request layer reads: no views
    Layer("core", ("core",), ("state", "records", "ui", "gfx", "base")),
    Layer("net", ("net",), ("state", "records", "base")),
    Layer("frame", ("frame",), SCREEN[1:]),
    Layer("browse", ("browse",), SCREEN),
    Layer("account", ("account",), SCREEN),
    Layer("resume", ("resume",), SCREEN),
    Layer("employer", ("employer",), SCREEN),
    Layer("app", ("app",), ("browse", "account", "resume", "employer", "host") + SCREEN),
    Layer("http", ("service/http",), ("base",)),  # the service's HTTP layer: nothing of the service
    Layer("service", ("service",), ("http", "gfx", "base")),
    Layer("tests", ("tests",), PRODUCT),
    Layer("bench", ("bench",), PRODUCT + ("tests",)),
    Layer("fuzz", ("fuzz",), PRODUCT + ("tests",)),
    Layer("tools", ("tools",), PRODUCT + ("tests",)),
    # The top folder and platform/ themselves: CMake files and the build's own targets (the flags,
    # the precompiled header), which every layer links.
    Layer("top", ("", "platform"), (), code=False, exact=True, open=True),
    Layer("docs", ("docs",), (), code=False),
    Layer("scripts", ("scripts",), (), code=False),
    Layer("resources", ("resources",), (), code=False),
    Layer("ci", (".ci",), (), code=False),
)

# The headers the build writes, by the folder of the build folder they are written in, and the layer
# owning each: CMake's precompiled headers of the two targets that make them (the top folder's,
# which the libraries reuse, and the tests'). Any other file of the build folder is no include.
GENERATED = (
    ("CMakeFiles/kelvaro_pch.dir/", "top"),
    ("tests/CMakeFiles/kelvaro_test_pch.dir/", "tests"),
)


@dataclass(frozen=True)
class Table:
    """A tree's rules: its layers, the generated headers each owns, how it is configured."""
    layers: tuple
    generated: tuple = ()  # (folder of the build folder, layer name)
    cmake: tuple = ()  # options of its configure

    def layer_of(self, path):
        """The layer owning a file (a path relative to the root), or None."""
        return _layer_of(self.layers, path)

    def named(self, name):
        return next(layer for layer in self.layers if layer.name == name)

    def owner(self, node):
        """The layer of a file of the tree or of the build folder (None: no layer's)."""
        if not is_built(node):
            return self.layer_of(node)
        path = node[len(BUILT):]
        for folder, name in self.generated:
            if path.startswith(folder):
                return self.named(name)
        return None


TABLE = Table(LAYERS, GENERATED,
              ("-DCMAKE_BUILD_TYPE=Debug", "-DKELVARO_TESTING=ON", "-DKELVARO_COMPILE_COMMANDS_LINK=OFF"))

SOURCE_KINDS = {".c", ".cc", ".cp", ".cpp", ".cxx", ".c++", ".h", ".hh", ".hpp", ".hxx", ".h++",
                ".inc", ".inl", ".ipp", ".tpp", ".tcc", ".txx", ".ixx", ".cppm", ".m", ".mm"}

# A file of the build folder, as a node of the include graph: "<build>/" and its path there (a path
# of the tree is relative, never so).
BUILT = "<build>/"


class CheckError(Exception):
    """The check could not run (the tree does not configure, a tool is missing)."""


def is_source(path):
    """A C or C++ file by its name (a template `X.h.in` by the name it is made into)."""
    if path.endswith(".in"):
        path = path[:-3]
    return os.path.splitext(path)[1].lower() in SOURCE_KINDS


def is_built(node):
    return node.startswith(BUILT)


def may_use(user, used):
    return user is used or used.open or used.name in user.uses


@functools.lru_cache(maxsize=None)
def _layer_of(layers, path):
    folder = os.path.dirname(path)
    best = None
    for layer in layers:
        for owned in layer.folders:
            if layer.exact:
                match = folder == owned
            else:
                match = folder == owned or folder.startswith(owned + "/")
            if match and (best is None or len(owned) > len(best[1])):
                best = (layer, owned)
    return best[0] if best else None


# ---------------------------------------------------------------------------------------------- files

def _git_files(root):
    try:
        top = subprocess.run(["git", "-C", root, "rev-parse", "--show-toplevel"], capture_output=True,
                             text=True, check=True).stdout.strip()
        if os.path.realpath(top) != os.path.realpath(root):
            return None
        out = subprocess.run(["git", "-C", root, "ls-files", "-z", "--cached", "--others",
                              "--exclude-standard"], capture_output=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return None
    names = (name.decode("utf-8", "surrogateescape") for name in out.split(b"\0") if name)
    return {name for name in names if os.path.lexists(os.path.join(root, name))}


def _walked_files(root):
    files = set()
    for folder, subfolders, names in os.walk(root):
        subfolders[:] = [s for s in subfolders
                         if s not in (".git", "__pycache__")
                         and not os.path.exists(os.path.join(folder, s, "CMakeCache.txt"))]
        # A link to a folder is an entry of its own, as git lists it (os.walk does not enter it).
        names += [s for s in subfolders if os.path.islink(os.path.join(folder, s))]
        for name in names:
            if name != ".git":
                files.add(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    return files


def tree_files(root):
    """The tree's files, as paths relative to the root with '/'."""
    files = _git_files(root)
    return files if files is not None else _walked_files(root)


# --------------------------------------------------------------------------------------- directives

_SPLICE = re.compile(rb"\\[ \t]*\r?\n")
# Comments and raw strings (blanked) and the literals a comment may not start in (kept: an include
# names its header with one).
_LEXEMES = re.compile(rb"""
      //[^\n]*
    | /\*.*?(?:\*/|\Z)
    | (?<![A-Za-z0-9_])(?:u8|u|U|L)?R"([^()\\ \t\n]{0,16})\(.*?\)\1"
    | "(?:[^"\\\n]|\\.)*"
    | '(?:[^'\\\n]|\\.)*'
""", re.S | re.X)
_DIRECTIVE = re.compile(rb"^[ \t\f\v]*(?:#|%:)[ \t\f\v]*(include_next|include|import)(?![A-Za-z0-9_])"
                        rb"[ \t\f\v]*(.*)$", re.M)
_OPERAND = re.compile(rb'^("([^"]*)"|<([^>]*)>)')


def _blank(m):
    """A comment or a raw string as blanks, its lines kept; a literal of one line as it is."""
    text = m.group(0)
    if text.startswith((b"//", b"/*")) or m.group(1) is not None:
        return re.sub(rb"[^\n]", b" ", text)
    return text


def directives(text):
    """The include directives of a C or C++ text as the preprocessor finds them: (line, what it
    names, quoted) each, quoted None for one that names no header (a macro)."""
    # Lines joined where a backslash ends them; the offsets where they were, to give each directive
    # the line it starts on in the file.
    pieces, joins, at = [], [], 0
    for m in _SPLICE.finditer(text):
        pieces.append(text[at:m.start()])
        at = m.end()
        joins.append(sum(len(p) for p in pieces))
    pieces.append(text[at:])
    joined = b"".join(pieces)
    clean = _LEXEMES.sub(_blank, joined)
    found = []
    for m in _DIRECTIVE.finditer(clean):
        line = clean.count(b"\n", 0, m.start()) + 1 + bisect.bisect_right(joins, m.start())
        operand = _OPERAND.match(m.group(2).strip())
        if not operand:
            found.append((line, m.group(0).decode("latin-1").strip(), None))
            continue
        quoted = operand.group(2) is not None
        spelled = (operand.group(2) if quoted else operand.group(3)).decode("utf-8", "replace")
        found.append((line, spelled, quoted))
    return found


_directives_seen = {}


def _directives_of(path):
    """The directives of a file, kept by its text (the cases read the same files in many copies)."""
    try:
        with open(path, "rb") as f:
            text = f.read()
    except OSError:
        return []
    if text not in _directives_seen:
        _directives_seen[text] = directives(text)
    return _directives_seen[text]


# ------------------------------------------------------------------------------------------- cmake

@dataclass
class Compile:
    """One object of the configure: its compile command and what the compiler read for it."""
    target: str
    directory: str
    words: list
    output: str  # the object, relative to the build folder
    file: str  # the file it compiles, as the command names it
    source: str = None  # node of the file it compiles (None: out of the tree and the build folder)
    reads: set = field(default_factory=set)  # nodes of the files the compiler read
    asked: bool = False  # the compiler was asked (the build folder did not hold them)
    error: str = ""  # the compiler stopped on it


@dataclass
class Model:
    """What CMake resolved: each target's folder and files, the link graph, the compile commands.
    Files are nodes: paths relative to the configured root, or BUILT and a path in the build folder
    (None for a file out of both)."""
    # name -> {"folder": str, "sources": [str|None], "forced": [(how, header, quoted)],
    #          "products": [target]}
    targets: dict = field(default_factory=dict)
    # name -> [(fragment, role)]: the link line a target is linked with (a program, a shared library
    # or a module), the one linking a library brings (its probe's), and a static library's archiver
    # options
    links: dict = field(default_factory=dict)
    brings: dict = field(default_factory=dict)
    archives: dict = field(default_factory=dict)
    artifacts: dict = field(default_factory=dict)  # real path of a file the build makes -> target
    nodes: dict = field(default_factory=dict)  # graph node -> label
    edges: dict = field(default_factory=dict)  # graph node -> [graph node]
    compiles: list = field(default_factory=list)
    source_root: str = ""
    build_roots: tuple = ()  # the scratch build folder, then the build folder read, if any
    runtime: tuple = ()  # the libraries each compiler links every program with, and their folders
    symbols_read: tuple = (0, 0)  # objects whose symbols were read; objects not built, or not since
    #                               their files changed, whose symbols were not

    def node_of(self, path, cwd=""):
        """The node of a path (relative to `cwd`): of the build folder, of the tree, or None."""
        real = os.path.realpath(os.path.join(cwd, path))
        for build in self.build_roots:
            if real == build:
                return BUILT
            if real.startswith(build + os.sep):
                return BUILT + os.path.relpath(real, build).replace(os.sep, "/")
        if real == self.source_root:
            return ""
        if real.startswith(self.source_root + os.sep):
            return os.path.relpath(real, self.source_root).replace(os.sep, "/")
        return None

    def file_of(self, node):
        """Where a file of the build folder is (the build folder read first), or None."""
        for build in reversed(self.build_roots):
            path = os.path.join(build, node[len(BUILT):])
            if os.path.isfile(path):
                return path
        return None


_SETTINGS = ("CMAKE_BUILD_TYPE", "CMAKE_C_COMPILER", "CMAKE_CXX_COMPILER", "CMAKE_C_FLAGS", "CMAKE_CXX_FLAGS")


def build_settings(build):
    """The settings of a configured build folder (its compilers, flags and the project's options), as
    options for a configure like it."""
    settings = []
    try:
        with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
            for line in f:
                m = re.match(r"([A-Za-z_][A-Za-z0-9_]*):([A-Z]+)=(.*)$", line.rstrip("\n"))
                if not m or m.group(2) == "INTERNAL" or m.group(1) == "KELVARO_COMPILE_COMMANDS_LINK":
                    continue
                if m.group(1) in _SETTINGS or m.group(1).startswith("KELVARO_"):
                    settings.append(f"-D{m.group(1)}={m.group(3)}")
    except OSError:
        pass
    return settings


# Added to the scratch configure (CMAKE_PROJECT_INCLUDE) once the top CMake file has run: an
# executable per library of the tree that links that library alone, never built, so that the code
# model shows the link line linking the library brings (a static library has none of its own).
PROBE = "layers_probe."
_PROBE_CMAKE = """\
get_property(probing GLOBAL PROPERTY LAYERS_PROBING)
if(NOT probing)
  set_property(GLOBAL PROPERTY LAYERS_PROBING TRUE)
  function(layers_probe_libraries)
    set(folders "${CMAKE_SOURCE_DIR}")
    set(targets)
    while(folders)
      list(POP_FRONT folders folder)
      get_property(inner DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)
      get_property(made DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
      list(APPEND folders ${inner})
      list(APPEND targets ${made})
    endwhile()
    get_property(languages GLOBAL PROPERTY ENABLED_LANGUAGES)
    set(source "@PROBE@/probe.c")
    if("CXX" IN_LIST languages)
      set(source "@PROBE@/probe.cpp")
    endif()
    foreach(target IN LISTS targets)
      get_target_property(type "${target}" TYPE)
      if(type MATCHES "^(STATIC|SHARED|OBJECT|INTERFACE)_LIBRARY$")
        add_executable("@NAME@${target}" EXCLUDE_FROM_ALL "${source}")
        target_link_libraries("@NAME@${target}" PRIVATE "${target}")
      endif()
    endforeach()
  endfunction()
  cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL layers_probe_libraries)
endif()
"""


def configure(root, scratch, table=TABLE, settings=()):
    """Configures the tree at `root` into the folder `scratch`, with the link graph, the code model
    and the compile commands asked for, and a probe of each library's link line; returns the Model."""
    build = os.path.join(scratch, "build")
    os.makedirs(os.path.join(build, ".cmake", "api", "v1", "query"), exist_ok=True)
    for query in ("codemodel-v2", "toolchains-v1"):
        open(os.path.join(build, ".cmake", "api", "v1", "query", query), "w").close()
    probe = os.path.join(scratch, "probe")
    os.makedirs(probe, exist_ok=True)
    with open(os.path.join(probe, "probe.cmake"), "w") as f:
        f.write(_PROBE_CMAKE.replace("@PROBE@", probe).replace("@NAME@", PROBE))
    for name in ("probe.c", "probe.cpp"):
        with open(os.path.join(probe, name), "w") as f:
            f.write("int main(void) { return 0; }\n")
    with open(os.path.join(build, "CMakeGraphVizOptions.cmake"), "w") as options:
        options.write("set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)\n"
                      "set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)\n")
    graph = os.path.join(scratch, "links.dot")
    command = ["cmake", "-S", root, "-B", build, "--graphviz=" + graph,
               "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON",
               "-DCMAKE_PROJECT_INCLUDE=" + os.path.join(probe, "probe.cmake")]
    if shutil.which("ninja"):
        command += ["-G", "Ninja"]
    if shutil.which("clang") and shutil.which("clang++"):
        command += ["-DCMAKE_C_COMPILER=clang", "-DCMAKE_CXX_COMPILER=clang++"]
    command += list(table.cmake) + list(settings)
    if shutil.which("cmake") is None:
        raise CheckError("cmake is not installed")
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode != 0:
        tail = "\n".join((done.stdout + done.stderr).splitlines()[-25:])
        raise CheckError("the tree does not configure:\n" + tail)
    return read_model(build, graph)


_OBJECT = re.compile(r"(?:^|/)CMakeFiles/([^/]+)\.dir/")


def read_model(build, graph):
    """The Model of a configured build folder and its graph."""
    reply = os.path.join(build, ".cmake", "api", "v1", "reply")
    index = [f for f in os.listdir(reply) if f.startswith("codemodel-v2-")]
    if len(index) != 1:
        raise CheckError("CMake wrote no code model in " + reply)
    runtime = []
    for name in (f for f in os.listdir(reply) if f.startswith("toolchains-v1-")):
        with open(os.path.join(reply, name)) as f:
            for toolchain in json.load(f).get("toolchains", []):
                implicit = toolchain.get("compiler", {}).get("implicit", {})
                runtime.append((tuple(implicit.get("linkLibraries", ())),
                                tuple(implicit.get("linkDirectories", ()))))
    with open(os.path.join(reply, index[0])) as f:
        codemodel = json.load(f)
    model = Model(source_root=os.path.realpath(codemodel["paths"]["source"]),
                  build_roots=(os.path.realpath(codemodel["paths"]["build"]),), runtime=tuple(runtime))

    def in_tree(path):
        if not os.path.isabs(path):
            return path.replace(os.sep, "/")
        node = model.node_of(path)
        return None if node is None or is_built(node) else node

    names = {t["name"] for t in codemodel["configurations"][0]["targets"]}
    for target in codemodel["configurations"][0]["targets"]:
        with open(os.path.join(reply, target["jsonFile"])) as f:
            detail = json.load(f)
        fragments = [(f["fragment"], f.get("role", ""))
                     for f in detail.get("link", {}).get("commandFragments", [])]
        if detail["name"].startswith(PROBE):
            model.brings[detail["name"][len(PROBE):]] = fragments
            continue
        if fragments:
            model.links[detail["name"]] = fragments
        archive = detail.get("archive", {}).get("commandFragments", [])
        if archive:
            model.archives[detail["name"]] = [(f["fragment"], f.get("role", "")) for f in archive]
        for artifact in detail.get("artifacts", []):
            path = os.path.join(model.build_roots[0], artifact["path"])
            model.artifacts[os.path.realpath(path)] = detail["name"]
        folder = detail["paths"]["source"]
        entry = model.targets[detail["name"]] = {
            "folder": "" if folder == "." else folder,
            "sources": [],
            "forced": [],  # headers its precompiled header puts in every source
            "products": [],  # other targets whose build products (objects) it compiles in
        }
        for source in detail.get("sources", []):
            entry["sources"].append(in_tree(source["path"]))
            m = _OBJECT.search(source["path"].replace(os.sep, "/"))
            if m and m.group(1) in names and m.group(1) != detail["name"]:
                entry["products"].append(m.group(1))
        for group in detail.get("compileGroups", []):
            for header in (h["header"] for h in group.get("precompileHeaders", [])):
                if header and header[0] in "<\"":
                    entry["forced"].append(("spelled", header[1:-1], header[0] == '"'))
                else:
                    path = in_tree(os.path.join(model.source_root, folder, header))
                    if path is not None:
                        entry["forced"].append(("path", path, None))

    try:
        commands = _compile_commands(build)
    except (OSError, ValueError):
        raise CheckError("CMake wrote no compile commands in " + build) from None
    for directory, words, file, output in commands:
        m = _OBJECT.search(output)
        if m and m.group(1) in model.targets:
            model.compiles.append(Compile(m.group(1), directory, words, output, file,
                                          model.node_of(file, directory)))

    node = re.compile(r'^\s*"(node\d+)"\s*\[\s*label\s*=\s*"((?:[^"\\]|\\.)*)"')
    edge = re.compile(r'^\s*"(node\d+)"\s*->\s*"(node\d+)"')
    with open(graph) as f:
        for line in f:
            m = edge.match(line)
            if m:
                model.edges.setdefault(m.group(1), []).append(m.group(2))
                continue
            m = node.match(line)
            if m:
                # An alias shows as "target\n(alias)": the target is what is linked.
                model.nodes[m.group(1)] = m.group(2).split("\\n")[0].replace('\\"', '"')
    return model


def _compile_commands(build):
    """The compile commands of a build folder: (folder, words, file, object in the build folder)."""
    with open(os.path.join(build, "compile_commands.json")) as f:
        commands = json.load(f)
    found = []
    for command in commands:
        words = command.get("arguments") or shlex.split(command["command"])
        output = _value_of(words, "-o")
        if output is not None:
            output = os.path.relpath(os.path.join(command["directory"], output), build)
            found.append((command["directory"], words, command["file"], output.replace(os.sep, "/")))
    return found


def _value_of(words, option):
    for i, word in enumerate(words[:-1]):
        if word == option:
            return words[i + 1]
    return None


# ------------------------------------------------------------------------------- what the compiler read

def compiler_reads(model, build=None):
    """Fills in what the compiler read for each object: from the dependency files of the build folder
    `build` where it holds them current, else from the compiler itself."""
    kept = {}
    if build:
        model.build_roots = (model.build_roots[0], os.path.realpath(build))
        kept = _kept_reads(model, model.build_roots[1])
    asked = [c for c in model.compiles if c.output not in kept]
    for c in model.compiles:
        if c.output in kept:
            c.reads = kept[c.output]
    scanner = _scanner(asked)
    if scanner:
        answers = _ask_scanner(model, scanner, asked)
    else:
        with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 1) as pool:
            answers = list(pool.map(lambda c: _ask_compiler(model, c), asked))
    for c, (reads, error) in zip(asked, answers):
        c.reads, c.error, c.asked = reads, error, True


def _kept_reads(model, build):
    """The files the compiler read for each object the build folder built with the same command as
    the scratch configure's, none of them changed since (Ninja's record of the dependency files)."""
    try:
        commands = _compile_commands(build)
    except (OSError, ValueError):
        return {}
    if not os.path.exists(os.path.join(build, ".ninja_deps")) or not shutil.which("ninja"):
        return {}
    scratch = model.build_roots[0]
    ours = {c.output: [w.replace(scratch, "\0") for w in c.words] for c in model.compiles}
    same = {output: directory for directory, words, _, output in commands
            if ours.get(output) == [w.replace(build, "\0") for w in words]}
    done = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True, text=True)
    if done.returncode != 0:
        return {}

    @functools.lru_cache(maxsize=None)
    def node_and_time(path, cwd):
        node = model.node_of(path, cwd)
        if node is None:
            return None, None
        try:
            return node, os.stat(os.path.join(cwd, path)).st_mtime_ns
        except OSError:
            return node, None

    listed, output = {}, None  # object -> (Ninja holds it current, the files it lists)
    for line in done.stdout.splitlines():
        if line.startswith("    "):
            if output is not None:
                listed[output][1].append(line.strip())
        elif line.strip():
            name, _, rest = line.partition(": #deps ")
            output = name if name in same else None
            if output is not None:
                listed[output] = (rest.endswith("(VALID)"), [])
    sources = {c.output: c.source for c in model.compiles}
    kept = {}
    for output, (valid, paths) in listed.items():
        try:
            built = os.stat(os.path.join(build, output)).st_mtime_ns
        except OSError:
            continue
        reads = set()
        for path in paths:
            node, mtime = node_and_time(path, same[output])
            if node is None:
                continue
            if mtime is None or mtime > built:
                valid = False
                break
            reads.add(node)
        # The object's own source must be among them (else they were written for another tree).
        if valid and sources.get(output) in reads:
            kept[output] = reads
    return kept


def _preprocessing(c):
    """An object's compile command without its dependency file, and with the header a precompiled
    header is made of instead of the precompiled header when that is not built."""
    words, i = [], 0
    while i < len(c.words):
        word = c.words[i]
        if word in ("-MF", "-MT", "-MQ"):
            i += 2
            continue
        if word in ("-MD", "-MMD", "-MP"):
            i += 1
            continue
        if word == "-Xclang" and i + 1 < len(c.words) and c.words[i + 1] == "-emit-pch":
            i += 2
            continue
        if word == "-Xclang" and i + 3 < len(c.words) and c.words[i + 1] == "-include-pch" \
                and not os.path.exists(os.path.join(c.directory, c.words[i + 3])):
            i += 4
            continue
        words.append(word)
        i += 1
    return words


def _scanner(compiles):
    """clang's dependency scanner beside the compiler of the compiles, when that is clang."""
    compilers = {os.path.realpath(shutil.which(c.words[0]) or c.words[0]) for c in compiles}
    if len(compilers) != 1:
        return None
    compiler = compilers.pop()
    scanner = os.path.join(os.path.dirname(compiler), "clang-scan-deps")
    if os.path.basename(compiler).startswith("clang") and os.access(scanner, os.X_OK):
        return scanner
    return None


def _make_rules(text):
    """The rules of make's dependency format: {target: [file]}."""
    rules = {}
    for line in text.replace("\\\n", " ").splitlines():
        m = re.match(r"((?:\\.|[^:\\])+):(.*)$", line)
        if m:
            rules[m.group(1).strip()] = [re.sub(r"\\(.)", r"\1", p).replace("$$", "$")
                                         for p in re.findall(r"(?:\\.|[^\s\\])+", m.group(2))]
    return rules


def _first_error(message):
    lines = message.strip().splitlines()
    return next((line for line in lines if "error:" in line), lines[0] if lines else "(no message)")


def _ask_scanner(model, scanner, compiles):
    """What the compiler reads for each object, from clang's dependency scanner preprocessing every
    compile command fully (its faster mode skips digraph directives)."""
    if not compiles:
        return []
    with tempfile.TemporaryDirectory(prefix="kelvaro-layers-scan-") as scratch:
        database = os.path.join(scratch, "compile_commands.json")
        with open(database, "w") as f:
            json.dump([{"directory": c.directory, "arguments": _preprocessing(c) + ["-w"],
                        "file": c.file} for c in compiles], f)
        done = subprocess.run([scanner, "-compilation-database=" + database, "-mode=preprocess",
                               "-format=make", "-j", str(os.cpu_count() or 1)], capture_output=True)
    rules = _make_rules(done.stdout.decode("utf-8", "surrogateescape"))
    errors = {}
    for part in done.stderr.decode("utf-8", "replace").split("Error while scanning dependencies for ")[1:]:
        name, _, message = part.partition(":\n")
        errors[os.path.realpath(name.strip())] = _first_error(message)
    answers = []
    for c in compiles:
        paths = rules.get(_value_of(c.words, "-o"))
        if paths is None:
            source = os.path.realpath(os.path.join(c.directory, c.file))
            answers.append((set(), errors.get(source, "the scanner reported nothing for it")))
            continue
        answers.append(({n for n in (model.node_of(p, c.directory) for p in paths) if n is not None}, ""))
    return answers


def _ask_compiler(model, c):
    """What the compiler reads for an object: its compile command, preprocessing only, with its
    dependencies written out (-M; a header it cannot find is listed by name, -MG)."""
    words = [word for word in _preprocessing(c) if word != "-c"]
    if "-o" in words:
        del words[words.index("-o"):words.index("-o") + 2]
    done = subprocess.run(words + ["-M", "-MG", "-w"], cwd=c.directory, capture_output=True)
    if done.returncode != 0:
        return set(), _first_error(done.stderr.decode("utf-8", "replace"))
    paths = next(iter(_make_rules(done.stdout.decode("utf-8", "surrogateescape")).values()), [])
    return {n for n in (model.node_of(p, c.directory) for p in paths) if n is not None}, ""


# ------------------------------------------------------------------------------- include folders

# Options that add include folders or move where headers are looked for. The check reads -I and
# -isystem; any other is refused. Longer spellings first: an option is also written joined to its
# folder.
_FOLDER_OPTIONS = ("--include-directory-after", "--include-directory", "--include-prefix",
                   "--include-with-prefix-after", "--include-with-prefix-before", "--include-with-prefix",
                   "--sysroot", "--system-header-prefix", "-iframeworkwithsysroot", "-iframework",
                   "-iwithprefixbefore", "-iwithprefix", "-iwithsysroot", "-isystem-after", "-isystem",
                   "-isysroot", "-iquote", "-idirafter", "-iprefix", "-ivfsoverlay", "-cxx-isystem",
                   "-I", "-F")
_FORCED_OPTIONS = ("-include-pch", "-include", "-imacros")
_VALUED = ("-o", "-MF", "-MT", "-MQ", "-x", "-D", "-U", "-Xlinker", "-Xassembler", "-target", "-arch")


def _folder_option(word):
    """(option, folder or None when it is the next word) of a word naming an include folder."""
    for option in _FOLDER_OPTIONS:
        if word == option:
            return option, None
        if word.startswith(option + "=") and option.startswith("--"):
            return option, word[len(option) + 1:]
        if word.startswith(option) and not option.startswith("--"):
            return option, word[len(option):]
    return None


def read_options(words):
    """The include folders, forced headers and unreadable options of a compile command:
    ([(option, folder, as written)], [(option, header)], [refused option])."""
    folders, forced, refused = [], [], []
    i = 1
    while i < len(words):
        word = words[i]
        if word in _VALUED:
            i += 2
            continue
        if word.startswith("@"):
            refused.append(f"{word}, a response file")
        elif word in ("-Xclang", "-Xpreprocessor") and i + 1 < len(words):
            passed = words[i + 1]
            if passed in _FORCED_OPTIONS and i + 3 < len(words) and words[i + 2] == word:
                forced.append((passed, words[i + 3]))
                i += 4
                continue
            if _folder_option(passed) or passed.startswith("@"):
                refused.append(f"{word} {passed}, passed past the driver")
            i += 2
            continue
        elif word.startswith("-Wp,"):
            if any(_folder_option(part) or part in _FORCED_OPTIONS for part in word[4:].split(",")):
                refused.append(f"{word}, passed past the driver")
        elif word in _FORCED_OPTIONS and i + 1 < len(words):
            forced.append((word, words[i + 1]))
            i += 2
            continue
        else:
            found = _folder_option(word)
            if found:
                option, folder = found
                written = word
                if folder is None and i + 1 < len(words):
                    folder = words[i + 1]
                    written = f"{word} {folder}"
                    i += 1
                folders.append((option, folder, written))
        i += 1
    return folders, forced, refused


# ------------------------------------------------------------------------------------------- check

@dataclass
class Use:
    user: str  # layer
    used: str  # layer
    how: str  # "include" or "link"
    where: str  # file:line, or the target


def examine(root, model, files=None, table=TABLE):
    """Returns (failures, uses): the refusals as text, and every use of one layer by another."""
    run = _Examination(root, model, tree_files(root) if files is None else files, table)
    for step in (run.folders, run.targets, run.include_folders, run.forced_headers, run.includes,
                 run.compiler_read, run.links, run.symbols):
        step()
    return run.failures, run.uses


class _Examination:
    """The rules applied to one configured tree, step by step (examine)."""

    def __init__(self, root, model, files, table):
        self.root, self.model, self.files, self.table = root, model, files, table
        self.failures, self.uses = [], []
        self.target_layer = {}  # target -> layer
        self.folders_read = []  # the include folders of the compile commands (nodes), in order
        self.forced = {}  # object -> [(option, header)] its command puts in it
        self.forced_nodes = {}  # object -> [node]
        self.queue = []  # nodes whose directives are to be read
        self.binaries = set()  # precompiled headers: read by the compiler, no text
        self.graph = {}  # node -> [node it includes]

    def use(self, user, used, how, where, what):
        if used is None or used is user:
            return
        self.uses.append(Use(user.name, used.name, how, where))
        if not may_use(user, used):
            self.failures.append(f"{where}: {what} (layer {used.name}): {user.name} may use only "
                                 + ", ".join((user.name,) + user.uses))

    def exists(self, node):
        return self.model.file_of(node) is not None if is_built(node) else node in self.files

    def folders(self):
        """Every folder is a layer's; code sits in the layers of code; a symbolic link stays in its
        layer."""
        unowned = set()
        real_root = os.path.realpath(self.root)
        for path in sorted(self.files):
            layer = self.table.layer_of(path)
            if layer is None:
                parts = path.split("/")
                folder = "/".join(parts[:2] if parts[0] == "platform" else parts[:1])
                if folder not in unowned:
                    unowned.add(folder)
                    self.failures.append(f"{folder}/: a folder of no layer: give it a row in the layer "
                                         "table (scripts/layers.py, docs/ARCHITECTURE.md) or move its "
                                         "files into a layer")
                continue
            if not layer.code and is_source(path):
                self.failures.append(f"{path}: C or C++ code in {os.path.dirname(path) or 'the top folder'}"
                                     f", which holds none (layer {layer.name})")
            if os.path.islink(os.path.join(self.root, path)):
                real = os.path.realpath(os.path.join(self.root, path))
                inside = real.startswith(real_root + os.sep)
                pointed = None
                if inside:
                    named = os.path.relpath(real, real_root).replace(os.sep, "/")
                    pointed = self.table.layer_of(named + "/-" if os.path.isdir(real) else named)
                if pointed is not layer:
                    shown = os.path.relpath(real, real_root) if inside else real
                    self.failures.append(f"{path}: a link to {shown}, out of its layer ({layer.name}): "
                                         "move the file, do not link it")

    def targets(self):
        """The layer of each target: that of the files it compiles, else that of its folder."""
        for name, target in sorted(self.model.targets.items()):
            compiled = {self.table.layer_of(s) for s in target["sources"]
                        if s is not None and s in self.files}
            compiled.discard(None)
            if len(compiled) > 1:
                names = ", ".join(sorted(layer.name for layer in compiled))
                self.failures.append(f"target {name}: compiles files of several layers ({names}): "
                                     "one target, one layer")
            if compiled:
                self.target_layer[name] = sorted(compiled, key=lambda layer: layer.name)[0]
            else:
                folder = target["folder"]
                self.target_layer[name] = self.table.layer_of(folder + "/-" if folder else "-")
                if self.target_layer[name] is None:
                    self.failures.append(f"target {name}: made in {folder}/, a folder of no layer")

    def include_folders(self):
        """-I onto what the target may use, -isystem out of the tree; no other option."""
        for c in self.model.compiles:
            user = self.target_layer.get(c.target)
            folders, self.forced[c.output], refused = read_options(c.words)
            where = f"target {c.target}: compiles with"
            for option in refused:
                self.failures.append(f"{where} {option}: the check reads include folders only from -I "
                                     "and -isystem")
            for option, folder, written in folders:
                node = self.model.node_of(folder, c.directory)
                if node is not None and node not in self.folders_read:
                    self.folders_read.append(node)
                refusal = self._refusal(user, option, folder, node)
                if refusal:
                    self.failures.append(f"{where} {written}{refusal}")

    def _refusal(self, user, option, folder, node):
        if option == "-isystem":
            return "" if node is None else (", in the tree or the build folder: -isystem is for a "
                                            "package's headers, out of them")
        if option != "-I" or folder == "-":
            return ": the check reads include folders only from -I and -isystem"
        if node is None:
            return ", out of the tree: a package's headers come in as -isystem (a SYSTEM include folder)"
        if user is None:
            return ""
        if is_built(node):
            owners = [self.table.named(name) for prefix, name in self.table.generated
                      if (BUILT + prefix).startswith(node.rstrip("/") + "/")]
            if any(may_use(user, owner) for owner in owners):
                return ""
            return f", a folder of the build folder holding no generated header that {user.name} may use"
        layer = self.table.layer_of(node + "/-" if node else "-")
        if layer is not None and may_use(user, layer):
            return ""
        return (f", a folder of layer {layer.name if layer else 'none'}: {user.name} may use only "
                + ", ".join((user.name,) + user.uses))

    def resolve(self, including, spelled, quoted):
        """The files an include can name (`including` None: from a compile command)."""
        if os.path.isabs(spelled):
            node = self.model.node_of(spelled)
            return [node] if node is not None and self.exists(node) else []
        if quoted and including is not None:
            if is_built(including):
                path = self.model.file_of(including)
                beside = self.model.node_of(os.path.join(os.path.dirname(path), spelled)) if path else None
            else:
                beside = os.path.normpath(os.path.join(os.path.dirname(including), spelled))
            if beside is not None and self.exists(beside.replace(os.sep, "/")):
                return [beside.replace(os.sep, "/")]
        hits = []
        for folder in self.folders_read:
            if is_built(folder):
                candidate = BUILT + os.path.normpath(os.path.join(folder[len(BUILT):], spelled))
            else:
                candidate = os.path.normpath(os.path.join(folder, spelled))
            candidate = candidate.replace(os.sep, "/")
            if self.exists(candidate) and candidate not in hits:
                hits.append(candidate)
        return hits

    def forced_headers(self):
        """What a target puts in each of its sources (-include, a precompiled header) is its include."""
        puts = set()
        for c in self.model.compiles:
            user = self.target_layer.get(c.target)
            self.forced_nodes[c.output] = []
            for option, header in self.forced[c.output]:
                node = self.model.node_of(header, c.directory)
                hits = [node] if node is not None and self.exists(node) else []
                if not os.path.isabs(header) and not hits:
                    hits = self.resolve(None, header, True)
                self.forced_nodes[c.output] += hits
                for hit in hits:
                    if option == "-include-pch":
                        self.binaries.add(hit)
                    if user is None or (c.target, hit) in puts:
                        continue
                    puts.add((c.target, hit))
                    owner = self.table.owner(hit)
                    if owner is None:
                        self.failures.append(f"target {c.target}: puts {hit} in every source, a file of "
                                             "the build folder no layer owns")
                    self.use(user, owner, "include", f"target {c.target}",
                             f"puts {hit} in every source (compile options or precompiled header)")
        for name, target in sorted(self.model.targets.items()):
            user = self.target_layer[name]
            for how, header, quoted in target["forced"]:
                hits = [header] if how == "path" and header in self.files else []
                if how == "spelled":
                    hits = self.resolve(None, header, quoted)
                for hit in hits:
                    self.queue.append(hit)
                    if user is not None:
                        self.use(user, self.table.layer_of(hit), "include", f"target {name}",
                                 f"puts {hit} in every source (compile options or precompiled header)")

    def includes(self):
        """The directives of every source, of every file a target compiles or puts in its sources, of
        every file an include reaches and of every file the compiler read."""
        queue = self.queue + sorted(p for p in self.files if is_source(p))
        for name, target in sorted(self.model.targets.items()):
            queue += [s for s in target["sources"] if s is not None and s in self.files]
        for c in self.model.compiles:
            queue += sorted(c.reads) + self.forced_nodes[c.output] + ([c.source] if c.source else [])
        built_sources = {c.source: self.target_layer.get(c.target) for c in self.model.compiles
                         if c.source is not None and is_built(c.source)}
        while queue:
            node = queue.pop()
            if node in self.graph:
                continue
            self.graph[node] = []
            if node in self.binaries:
                continue
            if is_built(node):
                user = self.table.owner(node) or built_sources.get(node)
                path = self.model.file_of(node)
            else:
                user = self.table.layer_of(node)
                path = os.path.join(self.root, node)
                if user is None or not user.code:
                    continue
            for line, spelled, quoted in _directives_of(path) if path else ():
                for hit in self._include(node, user, f"{node}:{line}", spelled, quoted):
                    self.graph[node].append(hit)
                    queue.append(hit)

    def _include(self, node, user, where, spelled, quoted):
        """Judges one include directive; returns the files it names."""
        if quoted is None:
            if not is_built(node):
                self.failures.append(f"{where}: an include the check cannot read ({spelled}): "
                                     "name the header")
            return []
        text = f'"{spelled}"' if quoted else f"<{spelled}>"
        if not is_built(node) and spelled.startswith("/"):
            self.failures.append(f"{where}: includes {text} by an absolute path: include by the "
                                 "layer's folder")
        elif not is_built(node) and ".." in spelled.replace("\\", "/").split("/"):
            self.failures.append(f"{where}: includes {text}, climbing out of its folder: include by the "
                                 "layer's folder")
        hits = self.resolve(node, spelled, quoted)
        for hit in hits:
            if is_built(hit) and self.table.owner(hit) is None:
                self.failures.append(f"{where}: includes {text} ({hit}), a file of the build folder no "
                                     "layer owns")
            elif user is not None:
                self.use(user, self.table.owner(hit), "include", where, f"includes {text} ({hit})")
        return hits

    def compiler_read(self):
        """What the compiler read for each object is what the includes read reach from its source."""
        for c in self.model.compiles:
            where = f"{c.source if c.source is not None else c.output} (target {c.target})"
            if c.error:
                self.failures.append(f"{where}: the compiler could not read it: {c.error}")
                continue
            reached = set()
            stack = [n for n in [c.source] + self.forced_nodes[c.output] if n is not None]
            while stack:
                node = stack.pop()
                if node not in reached:
                    reached.add(node)
                    stack.extend(self.graph.get(node, ()))
            user = self.target_layer.get(c.target)
            for node in sorted(c.reads - reached):
                owner = self.table.owner(node)
                if not is_built(node):
                    self.failures.append(f"{where}: the compiler read {node} (layer "
                                         f"{owner.name if owner else 'none'}) through an include the "
                                         "check cannot read: name the header")
                elif owner is None:
                    self.failures.append(f"{where}: the compiler read {node}, a file of the build folder "
                                         "no layer owns")
                elif user is not None:
                    # A generated header read through another (a precompiled header's own files).
                    self.use(user, owner, "include", where, f"reads {node}")

    def links(self):
        """From each target, through interface and imported targets, to the targets of the tree it
        links by name (CMake's graph); the build products (objects) of other targets it compiles in;
        then what its link lines bring besides (link_lines)."""
        model = self.model
        by_label = {}
        for node_id, label in model.nodes.items():
            by_label.setdefault(label, node_id)
        linked = {}  # target -> the targets of the tree it links by name
        for name in sorted(model.targets):
            user = self.target_layer.get(name)
            linked[name] = set()
            if user is None:
                continue
            for other in model.targets[name]["products"]:
                self.use(user, self.target_layer.get(other), "link", f"target {name}",
                         f"compiles in what {other} builds")
            start = by_label.get(name)
            stack, visited = list(model.edges.get(start, [])), {start}
            while stack:
                node_id = stack.pop()
                if node_id in visited:
                    continue
                visited.add(node_id)
                label = model.nodes.get(node_id, "")
                if label.startswith("-l") and label[2:] in model.targets:
                    label = label[2:]  # the library by its linker name, found through a -L folder
                if label in model.targets:
                    linked[name].add(label)
                    self.use(user, self.target_layer.get(label), "link", f"target {name}", f"links {label}")
                    continue
                if _names_the_build(label, model):
                    self.failures.append(f"target {name}: links {label} by its path: link the target by name")
                    continue
                stack.extend(model.edges.get(node_id, []))
        self.link_lines(linked)

    def link_lines(self, linked):
        """What each target's link lines name (the code model's: the one it is linked with, the one
        linking it brings), but for what the targets it links by name bring: a library or object of
        the tree by its path, or by a linker name of another layer, a file of the tree or the build
        folder, a response file; and what a static library's archiver options put in it."""
        model = self.model
        objects = {os.path.realpath(os.path.join(model.build_roots[0], c.output)): c.target
                   for c in model.compiles}
        read = {}

        def items(line):
            line = tuple(line)
            if line not in read:
                read[line] = link_items(line, model, objects)
            return read[line]

        for name in sorted(model.targets):
            user = self.target_layer.get(name)
            if user is None:
                continue
            explained = {("target", name), ("name", name)}
            for other in linked[name]:
                explained |= {("target", other), ("name", other)}
                explained |= {item.key for item in items(model.brings.get(other, ()))}
            where = f"target {name}"
            seen = set()
            for line in (model.links.get(name, ()), model.brings.get(name, ())):
                for item in items(line):
                    if item.key not in explained and item.key not in seen:
                        seen.add(item.key)
                        self._link_item(user, where, item)
            for item in items(model.archives.get(name, ())):
                if item.key[0] in ("target", "object", "file"):
                    self.failures.append(f"{where}: puts {item.shown} in its library through its "
                                         f"archiver options ({item.written}): link the target by name")

    def _link_item(self, user, where, item):
        kind = item.key[0]
        if kind == "unread":
            self.failures.append(f"{where}: links with {item.written}, a response file the check cannot read")
        elif kind == "file":
            self.failures.append(f"{where}: links {item.shown} by its path ({item.written}), a file of the "
                                 f"{'build folder' if is_built(item.shown) else 'tree'} that no target makes")
        elif kind == "name":
            self.use(user, self.target_layer.get(item.target), "link", where,
                     f"links {item.target} by its linker name ({item.written})")
        else:
            what = "the library" if kind == "target" else "an object"
            owner = self.target_layer.get(item.target)
            text = f"links {item.shown}, {what} of target {item.target}, by its path ({item.written})"
            self.use(user, owner, "link", where, text)
            if owner is None or owner is user or may_use(user, owner):
                self.failures.append(f"{where}: {text}: link the target by name")

    def symbols(self):
        """What each object of the build folder refers to without defining it (its undefined symbols,
        read by nm) must be defined by its own layer or one its row names when the tree defines it at
        all: a symbol only other layers' objects define, strongly or as an inline function or
        template's weak copy, is refused; one no object of the tree defines (the libraries', the
        compiler's runtime's) is not judged. Only objects the build folder holds as built from their
        files as they are now are read; the others are counted (Model.symbols_read)."""
        model = self.model
        build = model.build_roots[1] if len(model.build_roots) > 1 else None
        objects, unread = [], 0
        for c in model.compiles:
            if self.target_layer.get(c.target) is None:
                continue
            path = os.path.join(build, c.output) if build else None
            if c.asked or path is None or not os.path.isfile(path):
                unread += 1
            elif _is_object(path):
                objects.append((c, path))
        model.symbols_read = (len(objects), unread)
        if not objects:
            return
        by_path = {path: c for c, path in objects}
        undefined, defined, strong, errors = read_symbols(
            _nm(model.compiles), [(path, self.target_layer[c.target]) for c, path in objects])
        for path, error in sorted(errors.items()):
            c = by_path[path]
            self.failures.append(f"{c.output} (target {c.target}): nm could not read its symbols: {error}")
        runtime = runtime_symbols(model.runtime, _nm(model.compiles))
        refused = {}  # (object, layer) -> (compile, layer, [name])
        used = set()  # (layer, layer it uses)
        for c, path in objects:
            user = self.target_layer[c.target]
            own = defined.get(user, ())
            others = [(layer, names) for layer, names in defined.items() if layer is not user]
            for name in undefined.get(path, ()):
                if name in own or name in runtime:
                    continue
                definers = [layer for layer, names in others if name in names]
                allowed = [layer for layer in definers if may_use(user, layer)]
                if allowed and (user, allowed[0]) not in used:
                    used.add((user, allowed[0]))
                    self.use(user, allowed[0], "symbol", f"{c.source or c.output} (target {c.target})",
                             f"refers to {name.decode('utf-8', 'replace')}")
                for layer in definers if not allowed else ():
                    refused.setdefault((c.output, layer.name), (c, layer, []))[2].append(name)
        shown = _demangled({name for _, _, names in refused.values() for name in names})
        for _, (c, layer, names) in sorted(refused.items()):
            names = sorted(set(names), key=lambda n: shown[n])
            first = names[0]
            definer = by_path.get(strong.get(first))
            at = (f"defined in {definer.source or definer.output}" if definer is not None
                  else "defined only as an inline function or template's copy")
            more = f" and {len(names) - 1} more of its symbols" if len(names) > 1 else ""
            where = f"{c.source if c.source is not None else c.output} (target {c.target})"
            self.use(self.target_layer[c.target], layer, "symbol", where,
                     f"refers to {shown[first]} ({at}){more}")


def _is_object(path):
    """An object file (ELF, or LLVM bitcode), not a precompiled header."""
    try:
        with open(path, "rb") as f:
            magic = f.read(4)
    except OSError:
        return False
    return magic in (b"\x7fELF", b"BC\xc0\xde")


def _nm(compiles):
    """The nm beside the compiler (llvm-nm beside clang), else one on the path."""
    for c in compiles[:1]:
        compiler = os.path.realpath(shutil.which(c.words[0]) or c.words[0])
        beside = os.path.join(os.path.dirname(compiler), "llvm-nm")
        if os.path.basename(compiler).startswith("clang") and os.access(beside, os.X_OK):
            return beside
    for name in ("llvm-nm", "nm"):
        if shutil.which(name):
            return shutil.which(name)
    raise CheckError("nm is not installed (binutils, or llvm-nm beside clang)")


_UNDEFINED = (b"U", b"w", b"v")
_WEAK = (b"W", b"V", b"w", b"v", b"u")


def read_symbols(nm, objects):
    """The external symbols of objects, [(path, group)], by nm, several objects to a run and runs side
    by side: ({path: [undefined name]}, {group: {defined name}}, {name defined strongly: path},
    {path: error}), names as bytes."""
    groups = dict(objects)
    paths = [path for path, _ in objects]
    chunks = [paths[i:i + 32] for i in range(0, len(paths), 32)]

    def run(chunk):
        done = subprocess.run([nm, "-g", "-P"] + chunk, capture_output=True)
        if done.returncode != 0 and len(chunk) > 1:
            tables, errors = {}, {}
            for path in chunk:  # the one nm cannot read, and the others read
                found, failed = run([path])
                tables.update(found)
                errors.update(failed)
            return tables, errors
        if done.returncode != 0:
            return {}, {chunk[0]: _first_error(done.stderr.decode("utf-8", "replace"))}
        headers = {path.encode("utf-8", "surrogateescape") + b":": path for path in chunk}
        tables = {path: ([], [], []) for path in chunk}  # undefined, defined, defined strongly
        table = tables[chunk[0]] if len(chunk) == 1 else None
        for line in done.stdout.split(b"\n"):
            if line in headers:
                table = tables[headers[line]]
                continue
            parts = line.split(b" ", 2)
            if table is None or len(parts) < 2:
                continue
            if parts[1] in _UNDEFINED:
                table[0].append(parts[0])
            else:
                table[1].append(parts[0])
                if parts[1] not in _WEAK:
                    table[2].append(parts[0])
        return tables, {}

    undefined, defined, strong, errors = {}, {}, {}, {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(4, os.cpu_count() or 1)) as pool:
        for tables, failed in pool.map(run, chunks):
            errors.update(failed)
            for path, (refers, defines, strongly) in tables.items():
                undefined[path] = refers
                defined.setdefault(groups[path], set()).update(defines)
                for name in strongly:
                    strong.setdefault(name, path)
    return undefined, defined, strong, errors


@functools.lru_cache(maxsize=None)
def runtime_symbols(runtime, nm):
    """The symbols the libraries every program is linked with define (the C and C++ libraries, the
    compiler's own): theirs, even where a file of the tree defines them too (a benchmark's operator
    new, counting allocations)."""
    files = set()
    for libraries, folders in runtime:
        for library in libraries:
            for folder in folders:
                found = [os.path.join(folder, f"lib{library}{kind}") for kind in (".so", ".a")]
                found = [path for path in found if os.path.isfile(path)]
                if found:
                    files |= _linked_files(found[0], folders)
                    break
    names = set()
    for path in sorted(files):
        dynamic = ["-D"] if ".so" in os.path.basename(path) else []
        done = subprocess.run([nm, "-g", "-P", "--defined-only"] + dynamic + [path], capture_output=True)
        for line in done.stdout.split(b"\n"):
            name = line.split(b" ", 1)[0]
            if name and not name.endswith(b":"):
                names.add(name.split(b"@", 1)[0])
    return frozenset(names)


def _linked_files(path, folders, depth=0):
    """The files a library named to the linker stands for: itself, or those a linker script of a
    few lines names (libc.so's GROUP, by path or by name in the linker's folders)."""
    try:
        with open(path, "rb") as f:
            head = f.read(4096)
    except OSError:
        return set()
    if head.startswith((b"\x7fELF", b"!<arch>")):
        return {path}
    files = set()
    for word in re.findall(rb"[^\s()]+", re.sub(rb"/\*.*?\*/", b" ", head, flags=re.S)):
        name = word.decode("utf-8", "replace")
        if name.startswith("-l"):
            name = f"lib{name[2:]}.so"
        for candidate in [name] if os.path.isabs(name) else [os.path.join(os.path.dirname(path), name)] + [
                os.path.join(folder, name) for folder in folders]:
            if os.path.isfile(candidate) and depth < 3:
                files |= _linked_files(candidate, folders, depth + 1)
                break
    return files


def _demangled(names):
    """{mangled name: as the source spells it} (c++filt, when there is one)."""
    names = sorted(names)
    shown = {name: name.decode("utf-8", "replace") for name in names}
    tool = shutil.which("llvm-cxxfilt") or shutil.which("c++filt")
    if names and tool:
        done = subprocess.run([tool], input=b"\n".join(names) + b"\n", capture_output=True)
        lines = done.stdout.decode("utf-8", "replace").split("\n")
        if done.returncode == 0 and len(lines) >= len(names):
            shown.update({name: f"{line} ({shown[name]})" if line != shown[name] else line
                          for name, line in zip(names, lines)})
    return shown


@dataclass(frozen=True)
class LinkItem:
    """Something a link line names that the check judges: key ("target", name) a library of the
    tree by its path, ("object", node) an object of a target of the tree, ("name", name) a library of
    the tree by its linker name (-l), ("file", node) another file of the tree or the build folder,
    ("unread", text) a response file."""
    key: tuple
    written: str  # the fragment it is read from
    shown: str = ""  # the file, as a node
    target: str = ""  # the target whose library or object it is


# The linker's options whose value is the next word and names no input (a library is named by -l,
# -L, a linker script, --just-symbols or a file of its own).
_LINKER_VALUED = {"-rpath", "-rpath-link", "-soname", "-h", "-z", "-o", "-e", "--entry", "-m", "-Map",
                  "--sysroot", "-dynamic-linker", "--dynamic-linker", "-plugin", "-plugin-opt", "-u",
                  "--undefined", "-y", "--trace-symbol", "--defsym", "--version-script", "--dynamic-list",
                  "--wrap", "-F", "--filter", "-f", "--auxiliary", "-Y", "--exclude-libs", "--hash-style",
                  "--image-base", "-init", "-fini", "--section-start", "-Ttext", "-Tdata", "-Tbss"}
_DRIVER_VALUED = {"-o", "-z", "-u", "-e", "-B", "-x", "-target", "--target", "--sysroot", "-isysroot",
                  "-arch", "-Xassembler", "-Xclang", "-Xpreprocessor"}
# (spelling, what it gives): "-l" a library by its linker name, "-L" a folder where -l looks, "in" an
# input file (a linker script, a file whose symbols are taken).
_LINKER_OPTIONS = (("--library-path", "-L"), ("--library", "-l"), ("--script", "in"),
                   ("--just-symbols", "in"), ("-L", "-L"), ("-l", "-l"), ("-T", "in"), ("-R", "in"))
_DRIVER_OPTIONS = (("--library-directory", "-L"), ("--library", "-l"), ("-L", "-L"), ("-l", "-l"),
                   ("-T", "in"))


def _option(word, options):
    """(what it gives, its value or None when it is the next word) of a word naming a library, a
    library folder or an input, else None."""
    for spelling, gives in options:
        if word == spelling:
            return gives, None
        if spelling.startswith("--") and word.startswith(spelling + "="):
            return gives, word[len(spelling) + 1:]
        if not spelling.startswith("--") and word.startswith(spelling) and len(spelling) == 2:
            return gives, word[2:]
    return None


def _link_words(line):
    """The words of a link line, each with its fragment: (the driver's, the linker's own: -Wl, and
    -Xlinker opened)."""
    words = []
    for fragment, _ in line:
        try:
            words += [(word, fragment) for word in shlex.split(fragment)]
        except ValueError:
            words += [(word, fragment) for word in fragment.split()]
    driver, linker = [], []
    i = 0
    while i < len(words):
        word, fragment = words[i]
        if word.startswith("-Wl,"):
            linker += [(part, fragment) for part in word[4:].split(",") if part]
        elif word == "-Xlinker" and i + 1 < len(words):
            given, its = words[i + 1]
            linker.append((given, fragment if its == fragment else f"{fragment} {its}"))
            i += 1
        else:
            driver.append((word, fragment))
        i += 1
    return driver, linker


def link_items(line, model, objects):
    """What a link line names that is of the tree, the build folder or unreadable: [LinkItem]. Paths
    are read as the linker reads them, from the top of the build folder."""
    scratch = model.build_roots[0]
    line = [(fragment.replace(scratch + os.sep, "<build>/").replace(scratch, "<build>"), role)
            for fragment, role in line]
    driver, linker = _link_words(line)
    named, folders, inputs, found = [], [], [], []
    for words, options, valued in ((driver, _DRIVER_OPTIONS, _DRIVER_VALUED),
                                   (linker, _LINKER_OPTIONS, _LINKER_VALUED)):
        i = 0
        while i < len(words):
            word, fragment = words[i]
            i += 1
            if not word:
                continue
            if word.startswith("@"):
                found.append(LinkItem(("unread", word), fragment))
                continue
            if word in valued:
                i += 1
                continue
            given = _option(word, options)
            if given is None:
                if not word.startswith("-"):
                    inputs.append((word, fragment))
                continue
            gives, value = given
            if value is None:
                if i >= len(words):
                    continue
                value = words[i][0]
                i += 1
            if gives == "-L":
                folders.append(os.path.realpath(os.path.join(scratch, value.replace("<build>", scratch, 1))))
            elif gives == "-l":
                named.append((value, fragment))
            else:
                inputs.append((value, fragment))
    for word, fragment in inputs:
        real = os.path.realpath(os.path.join(scratch, word.replace("<build>", scratch, 1)))
        node = model.node_of(real)
        if real in model.artifacts:
            found.append(LinkItem(("target", model.artifacts[real]), fragment, node, model.artifacts[real]))
        elif real in objects:
            found.append(LinkItem(("object", node), fragment, node, objects[real]))
        elif node is not None:
            found.append(LinkItem(("file", node), fragment, node))
    for name, fragment in named:
        files = [name[1:]] if name.startswith(":") else [f"lib{name}.a", f"lib{name}.so"]
        matches = [(path, target) for path, target in model.artifacts.items()
                   if os.path.basename(path) in files]
        in_folders = [m for m in matches if os.path.dirname(m[0]) in folders]
        for path, target in sorted(in_folders or matches):
            found.append(LinkItem(("name", target), fragment, model.node_of(path), target))
    return found


def _names_the_build(label, model):
    if label.startswith("-l") or not os.path.isabs(label):
        return False
    real = os.path.realpath(label)
    return any(real == p or real.startswith(p + os.sep) for p in model.build_roots + (model.source_root,))


# ---------------------------------------------------------------------------------------------- main

def check(root, build=None, table=TABLE):
    """The failures and uses of the tree at `root`, configured into a scratch folder like the build
    folder `build` (whose dependency files are read), and the model read."""
    with tempfile.TemporaryDirectory(prefix="kelvaro-layers-") as scratch:
        model = configure(root, scratch, table, build_settings(build) if build else ())
        compiler_reads(model, build)
        failures, uses = examine(root, model, table=table)
    return failures, uses, model


def table_text(table=TABLE):
    """The layer table as docs/ARCHITECTURE.md shows it."""
    layers = table.layers
    rows = ["| layer | folders | may include and link, besides itself |", "|---|---|---|"]
    for layer in layers:
        shown_folders = []
        for folder in layer.folders:
            text = f"`{folder}/`" if folder else "the top folder"
            inner = [f"`{f}/`" for other in layers if other is not layer for f in other.folders
                     if folder and f.startswith(folder + "/")]
            shown_folders.append(text + (" but " + ", ".join(inner) if inner and not layer.exact else ""))
        folders = " and ".join(shown_folders) + (" themselves" if layer.exact else "")
        if not layer.code:
            uses = "no code" + ("; every layer may link its targets" if layer.open else "")
        elif set(layer.uses) >= set(PRODUCT):
            uses = "every layer of the product" + (", `tests`" if "tests" in layer.uses else "")
        else:
            uses = ", ".join(f"`{u}`" for u in layer.uses) or "nothing"
        rows.append(f"| `{layer.name}` | {folders} | {uses} |")
    return "\n".join(rows) + "\n"


def main(argv):
    args = list(argv)
    mode = "check"
    if args and args[0] in ("--uses", "--table"):
        mode = args.pop(0)[2:]
    if mode == "table":
        print(table_text(), end="")
        return 0
    build = None
    if "--build" in args:
        at = args.index("--build")
        build = args[at + 1]
        del args[at:at + 2]
    root = os.path.realpath(args[0] if args else os.path.join(os.path.dirname(__file__), ".."))
    if build is None and os.path.exists(os.path.join(root, "build", "test", "CMakeCache.txt")):
        build = os.path.join(root, "build", "test")
    try:
        failures, uses, model = check(root, build)
    except CheckError as error:
        print(f"layer check: {error}", file=sys.stderr)
        return 2
    if mode == "uses":
        pairs = {}
        for use in uses:
            pairs.setdefault(use.user, {}).setdefault(use.used, set()).add(use.how)
        for user in LAYERS:
            used = pairs.get(user.name, {})
            text = ", ".join(f"{u} ({'+'.join(sorted(how))})" for u, how in sorted(used.items()))
            print(f"{user.name}: {text or '-'}")
        return 0
    asked = sum(1 for c in model.compiles if c.asked)
    symbols, unread = model.symbols_read
    read = (f"what the compiler read for {len(model.compiles)} objects: "
            f"{len(model.compiles) - asked} from the dependency files of "
            f"{build or 'no build folder'}, {asked} asked of the compiler; the symbols of {symbols} "
            f"objects, {unread} not read: not built, or not since their files changed")
    if failures:
        print("layer check: what no rule of the layer table allows (scripts/layers.py, "
              "docs/ARCHITECTURE.md section 1):")
        for failure in sorted(set(failures)):
            print("  " + failure)
        print("Move what several folders share down (frame/), open another folder's screen by name "
              "through frame/ScreenEntries.h, or change the table and the docs together.")
        print(f"({read})")
        return 1
    print(f"layer check: every folder is a layer's and stays within its rule ({len(LAYERS)} layers; "
          f"{read})")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
