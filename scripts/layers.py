#!/usr/bin/env python3
"""The layer check: every folder of the tree belongs to a layer, and a layer's code includes and
links only itself and the layers its rule names (LAYERS below, the table of docs/ARCHITECTURE.md,
section 1). Whatever no rule allows is refused.

  scripts/layers.py [source root]          check the tree; exit 1 naming each refused use
  scripts/layers.py --uses [source root]   which layer uses which today (includes and links)
  scripts/layers.py --table                the rules as docs/ARCHITECTURE.md shows them

What it reads:
- the tree's files: in a git checkout, the files git lists (tracked, and new ones not ignored);
  elsewhere every file but those of .git, __pycache__ and build folders (a CMakeCache.txt inside).
  Every file sits in a layer's folder; a symbolic link points into its own layer;
- includes: every `#include`, `#include_next` and `#import` of every C and C++ file (by its name:
  SOURCE_KINDS, and `X.h.in` templates), of every file a target compiles or puts in each of its
  sources (`-include`, a precompiled header), and of every file an include reaches, whatever its
  name. An include is found as the compiler finds it: a quoted one first beside its file, then under
  each folder of the tree that any target compiles with as an include folder; every file of the tree
  it can name that way counts. An include spelled by an absolute path, with `..` or by a macro is
  refused;
- links: CMake's own graph of the configured tree (`cmake --graphviz` of a fresh configure into a
  scratch folder) with the file API's code model (the folder each target is made in, the files it
  compiles, its include folders and compile options). Generator expressions, list variables, aliases
  and calls from other folders are thus resolved as the build resolves them. A target belongs to the
  layer of the files it compiles (of its folder when it compiles none of the tree); a link through
  an interface or imported target is followed to the targets behind it; the objects of another
  target compiled in count as a link to it; a library file of the build linked by its path is
  refused.
"""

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
                      "employer", "app", "service")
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
    Layer("state", ("core/state",), ("records", "base")),  # what the request layer reads: no views
    Layer("core", ("core",), ("state", "records", "ui", "gfx", "base")),
    Layer("net", ("net",), ("state", "records", "base")),
    Layer("frame", ("frame",), SCREEN[1:]),
    Layer("browse", ("browse",), SCREEN),
    Layer("account", ("account",), SCREEN),
    Layer("resume", ("resume",), SCREEN),
    Layer("employer", ("employer",), SCREEN),
    Layer("app", ("app",), ("browse", "account", "resume", "employer", "host") + SCREEN),
    Layer("service", ("service",), ("gfx", "base")),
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

SOURCE_KINDS = {".c", ".cc", ".cp", ".cpp", ".cxx", ".c++", ".h", ".hh", ".hpp", ".hxx", ".h++",
                ".inc", ".inl", ".ipp", ".tpp", ".tcc", ".txx", ".ixx", ".cppm", ".m", ".mm"}
INCLUDE = re.compile(rb"^[ \t]*#[ \t]*(include_next|include|import)\b[ \t]*(.*)$", re.M)
OPERAND = re.compile(rb'^("([^"]*)"|<([^>]*)>)')


class CheckError(Exception):
    """The check could not run (the tree does not configure, a tool is missing)."""


def is_source(path):
    """A C or C++ file by its name (a template `X.h.in` by the name it is made into)."""
    if path.endswith(".in"):
        path = path[:-3]
    return os.path.splitext(path)[1].lower() in SOURCE_KINDS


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


@functools.lru_cache(maxsize=None)
def layer_of(path):
    """The layer owning a file (a path relative to the root), or None."""
    folder = os.path.dirname(path)
    best = None
    for layer in LAYERS:
        for owned in layer.folders:
            if layer.exact:
                match = folder == owned
            else:
                match = folder == owned or folder.startswith(owned + "/")
            if match and (best is None or len(owned) > len(best[1])):
                best = (layer, owned)
    return best[0] if best else None


def may_use(user, used):
    return user is used or used.open or used.name in user.uses


# ------------------------------------------------------------------------------------------- cmake

@dataclass
class Model:
    """What CMake resolved: each target's folder and files, the link graph, the include folders.
    Paths are relative to the configured root (None for a file outside the tree)."""
    # name -> {"folder": str, "sources": [str|None], "forced": [(how, header, quoted)],
    #          "products": [target]}
    targets: dict = field(default_factory=dict)
    nodes: dict = field(default_factory=dict)  # graph node -> label
    edges: dict = field(default_factory=dict)  # graph node -> [graph node]
    include_dirs: list = field(default_factory=list)
    build_prefixes: tuple = ()  # absolute paths a link item by path must not point into


def configure(root, scratch):
    """Configures the tree at `root` into the folder `scratch`, with the link graph and the code
    model asked for; returns the Model."""
    build = os.path.join(scratch, "build")
    os.makedirs(os.path.join(build, ".cmake", "api", "v1", "query"), exist_ok=True)
    open(os.path.join(build, ".cmake", "api", "v1", "query", "codemodel-v2"), "w").close()
    with open(os.path.join(build, "CMakeGraphVizOptions.cmake"), "w") as options:
        options.write("set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)\n"
                      "set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)\n")
    graph = os.path.join(scratch, "links.dot")
    command = ["cmake", "-S", root, "-B", build, "--graphviz=" + graph, "-DCMAKE_BUILD_TYPE=Debug",
               "-DKELVARO_TESTING=ON", "-DKELVARO_COMPILE_COMMANDS_LINK=OFF"]
    if shutil.which("ninja"):
        command += ["-G", "Ninja"]
    if shutil.which("clang") and shutil.which("clang++"):
        command += ["-DCMAKE_C_COMPILER=clang", "-DCMAKE_CXX_COMPILER=clang++"]
    if shutil.which("cmake") is None:
        raise CheckError("cmake is not installed")
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode != 0:
        tail = "\n".join((done.stdout + done.stderr).splitlines()[-25:])
        raise CheckError("the tree does not configure:\n" + tail)
    return read_model(build, graph)


def read_model(build, graph):
    """The Model of a configured build folder and its graph."""
    reply = os.path.join(build, ".cmake", "api", "v1", "reply")
    index = [f for f in os.listdir(reply) if f.startswith("codemodel-v2-")]
    if len(index) != 1:
        raise CheckError("CMake wrote no code model in " + reply)
    with open(os.path.join(reply, index[0])) as f:
        codemodel = json.load(f)
    source_root = os.path.realpath(codemodel["paths"]["source"])
    build_root = os.path.realpath(codemodel["paths"]["build"])

    def in_tree(path):
        if not os.path.isabs(path):
            return path.replace(os.sep, "/")
        real = os.path.realpath(path)
        if real == build_root or real.startswith(build_root + os.sep):
            return None
        if real == source_root:
            return ""
        if real.startswith(source_root + os.sep):
            return os.path.relpath(real, source_root).replace(os.sep, "/")
        return None

    model = Model(build_prefixes=(build_root, source_root))
    names = {t["name"] for t in codemodel["configurations"][0]["targets"]}
    built = re.compile(r"/CMakeFiles/([^/]+)\.dir/")
    for target in codemodel["configurations"][0]["targets"]:
        with open(os.path.join(reply, target["jsonFile"])) as f:
            detail = json.load(f)
        folder = detail["paths"]["source"]
        entry = model.targets[detail["name"]] = {
            "folder": "" if folder == "." else folder,
            "sources": [],
            "forced": [],  # headers its compile options or precompiled header put in every source
            "products": [],  # other targets whose build products (objects) it compiles in
        }
        for source in detail.get("sources", []):
            entry["sources"].append(in_tree(source["path"]))
            m = built.search(source["path"].replace(os.sep, "/"))
            if m and m.group(1) in names and m.group(1) != detail["name"]:
                entry["products"].append(m.group(1))
        for group in detail.get("compileGroups", []):
            dirs = [i["path"] for i in group.get("includes", [])]
            forced = [h["header"] for h in group.get("precompileHeaders", [])]
            words = []
            for fragment in group.get("compileCommandFragments", []):
                words += shlex.split(fragment["fragment"])
            for i, word in enumerate(words):
                after = words[i + 1] if i + 1 < len(words) else None
                if word in ("-I", "-iquote", "-isystem", "-idirafter") and after:
                    dirs.append(after)
                elif word.startswith("-I") and len(word) > 2:
                    dirs.append(word[2:])
                elif word in ("-include", "-imacros") and after and words[max(i - 1, 0)] != "-Xclang":
                    forced.append(after)
            for d in dirs:
                rel = in_tree(os.path.join(source_root, folder, d))
                if rel is not None and rel not in model.include_dirs:
                    model.include_dirs.append(rel)
            for header in forced:
                if header and header[0] in "<\"":
                    entry["forced"].append(("spelled", header[1:-1], header[0] == '"'))
                else:
                    path = in_tree(os.path.join(source_root, folder, header))
                    if path is not None:
                        entry["forced"].append(("path", path, None))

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


# ------------------------------------------------------------------------------------------- check

@dataclass
class Use:
    user: str  # layer
    used: str  # layer
    how: str  # "include" or "link"
    where: str  # file:line, or the target


_includes_seen = {}


def includes_of(root, path):
    """The includes of a file: (line, what it names, quoted) each, quoted None for one that names no
    header. Kept by the file's text, as the case table reads the same files in many copies."""
    with open(os.path.join(root, path), "rb") as f:
        text = f.read()
    if text in _includes_seen:
        return _includes_seen[text]
    found = []
    for m in INCLUDE.finditer(text):
        line = text.count(b"\n", 0, m.start()) + 1
        operand = OPERAND.match(m.group(2).strip())
        if not operand:
            found.append((line, m.group(0).decode("latin-1").strip(), None))
            continue
        quoted = operand.group(2) is not None
        spelled = (operand.group(2) if quoted else operand.group(3)).decode("utf-8", "replace")
        found.append((line, spelled, quoted))
    _includes_seen[text] = found
    return found


def _resolve(files, include_dirs, including, spelled, quoted):
    """The files of the tree an include can name (`including` None: from a target's compile options)."""
    if quoted and including is not None:
        beside = os.path.normpath(os.path.join(os.path.dirname(including), spelled)).replace(os.sep, "/")
        if beside in files:
            return [beside]
    hits = []
    for folder in include_dirs:
        candidate = os.path.normpath(os.path.join(folder, spelled)).replace(os.sep, "/")
        if candidate in files and candidate not in hits:
            hits.append(candidate)
    return hits


def examine(root, model, files=None):
    """Returns (failures, uses): the refusals as text, and every use of one layer by another."""
    files = tree_files(root) if files is None else files
    failures, uses = [], []

    def use(user, used, how, where, what):
        if used is None or used is user:
            return
        uses.append(Use(user.name, used.name, how, where))
        if not may_use(user, used):
            failures.append(f"{where}: {what} (layer {used.name}): {user.name} may use only "
                            + ", ".join((user.name,) + user.uses))

    # Every folder is a layer's; code sits in the layers of code; a symbolic link stays in its layer.
    unowned = set()
    real_root = os.path.realpath(root)
    for path in sorted(files):
        layer = layer_of(path)
        if layer is None:
            parts = path.split("/")
            folder = "/".join(parts[:2] if parts[0] == "platform" else parts[:1])
            if folder not in unowned:
                unowned.add(folder)
                failures.append(f"{folder}/: a folder of no layer: give it a row in the layer table "
                                "(scripts/layers.py, docs/ARCHITECTURE.md) or move its files into a layer")
            continue
        if not layer.code and is_source(path):
            failures.append(f"{path}: C or C++ code in {os.path.dirname(path) or 'the top folder'}, "
                            f"which holds none (layer {layer.name})")
        if os.path.islink(os.path.join(root, path)):
            real = os.path.realpath(os.path.join(root, path))
            inside = real.startswith(real_root + os.sep)
            pointed = None
            if inside:
                named = os.path.relpath(real, real_root).replace(os.sep, "/")
                pointed = layer_of(named + "/-" if os.path.isdir(real) else named)
            if pointed is not layer:
                shown = os.path.relpath(real, real_root) if inside else real
                failures.append(f"{path}: a link to {shown}, out of its layer ({layer.name}): "
                                "move the file, do not link it")

    # The layer of each target: that of the files it compiles, else that of the folder it is made in.
    target_layer = {}
    for name, target in sorted(model.targets.items()):
        compiled = {layer_of(s) for s in target["sources"] if s is not None and s in files}
        compiled.discard(None)
        if len(compiled) > 1:
            names = ", ".join(sorted(layer.name for layer in compiled))
            failures.append(f"target {name}: compiles files of several layers ({names}): "
                            "one target, one layer")
        if compiled:
            target_layer[name] = sorted(compiled, key=lambda layer: layer.name)[0]
        else:
            target_layer[name] = layer_of(target["folder"] + "/-" if target["folder"] else "-")
            if target_layer[name] is None:
                failures.append(f"target {name}: made in {target['folder']}/, a folder of no layer")

    # Includes: of every source, of every file a target compiles or puts in each of its sources (its
    # compile options, its precompiled header), of every file an include reaches.
    queue = sorted(p for p in files if is_source(p))
    for name, target in sorted(model.targets.items()):
        queue += [s for s in target["sources"] if s is not None and s in files]
        user = target_layer[name]
        for how, header, quoted in target["forced"]:
            hits = [header] if how == "path" and header in files else []
            if how == "spelled":
                hits = _resolve(files, model.include_dirs, None, header, quoted)
            for hit in hits:
                queue.append(hit)
                if user is not None:
                    use(user, layer_of(hit), "include", f"target {name}",
                        f"puts {hit} in every source (compile options or precompiled header)")
    seen = set()
    while queue:
        path = queue.pop()
        if path in seen:
            continue
        seen.add(path)
        user = layer_of(path)
        if user is None or not user.code:
            continue
        for line, spelled, quoted in includes_of(root, path):
            where = f"{path}:{line}"
            if quoted is None:
                failures.append(f"{where}: an include the check cannot read ({spelled}): name the header")
                continue
            shown = f'"{spelled}"' if quoted else f"<{spelled}>"
            if spelled.startswith("/"):
                failures.append(f"{where}: includes {shown} by an absolute path: include by the "
                                "layer's folder")
                continue
            if ".." in spelled.replace("\\", "/").split("/"):
                failures.append(f"{where}: includes {shown}, climbing out of its folder: "
                                "include by the layer's folder")
                continue
            for hit in _resolve(files, model.include_dirs, path, spelled, quoted):
                queue.append(hit)
                use(user, layer_of(hit), "include", where, f"includes {shown} ({hit})")

    # Links: from each target, through interface and imported targets, to the targets of the tree it
    # reaches; and the build products (objects) of other targets it compiles in.
    by_label = {}
    for node_id, label in model.nodes.items():
        by_label.setdefault(label, node_id)
    for name in sorted(model.targets):
        user = target_layer.get(name)
        if user is None:
            continue
        for other in model.targets[name]["products"]:
            use(user, target_layer.get(other), "link", f"target {name}", f"compiles in what {other} builds")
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
                use(user, target_layer.get(label), "link", f"target {name}", f"links {label}")
                continue
            if _names_the_build(label, model):
                failures.append(f"target {name}: links {label} by its path: link the target by name")
                continue
            stack.extend(model.edges.get(node_id, []))
    return failures, uses


def _names_the_build(label, model):
    if label.startswith("-l") or not os.path.isabs(label):
        return False
    real = os.path.realpath(label)
    return any(real == p or real.startswith(p + os.sep) for p in model.build_prefixes)


# ---------------------------------------------------------------------------------------------- main

def check(root, model=None):
    """The failures of the tree at `root` (configured into a scratch folder unless a model is given)."""
    if model is None:
        with tempfile.TemporaryDirectory(prefix="kelvaro-layers-") as scratch:
            model = configure(root, scratch)
    return examine(root, model)


def table():
    """The layer table as docs/ARCHITECTURE.md shows it."""
    rows = ["| layer | folders | may include and link, besides itself |", "|---|---|---|"]
    for layer in LAYERS:
        shown = []
        for folder in layer.folders:
            text = f"`{folder}/`" if folder else "the top folder"
            inner = [f"`{f}/`" for other in LAYERS if other is not layer for f in other.folders
                     if folder and f.startswith(folder + "/")]
            shown.append(text + (" but " + ", ".join(inner) if inner and not layer.exact else ""))
        folders = " and ".join(shown) + (" themselves" if layer.exact else "")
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
        print(table(), end="")
        return 0
    root = os.path.realpath(args[0] if args else os.path.join(os.path.dirname(__file__), ".."))
    try:
        failures, uses = check(root)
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
    if failures:
        print("layer check: what no rule of the layer table allows (scripts/layers.py, "
              "docs/ARCHITECTURE.md section 1):")
        for failure in sorted(set(failures)):
            print("  " + failure)
        print("Move what several folders share down (frame/), open another folder's screen by name "
              "through frame/ScreenEntries.h, or change the table and the docs together.")
        return 1
    print(f"layer check: every folder is a layer's and stays within its rule ({len(LAYERS)} layers)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
