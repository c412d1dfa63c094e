#!/usr/bin/env python3
"""The layer check's own cases: each a change to a copy of a small tree of its own
(tests/support/layer_tree: a few files in each layer of FIXTURE below, its own CMake files) and the
verdict scripts/layers.py must give on it. Every copy is configured, and what the compiler reads for
each of its objects asked of the compiler; a case on symbols first builds the copy's objects, and the
check reads that build as it reads the suite's. The check of the real tree is scripts/layers.sh.

  scripts/layers_cases.py [source root] [-k part of a case's name]

Also checks that docs/ARCHITECTURE.md shows the layer table as the check holds it.
"""

import concurrent.futures
import json
import multiprocessing
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import layers  # noqa: E402

FIXTURE_FOLDER = os.path.join("tests", "support", "layer_tree")

# The small tree's table: the product's layers, each with a file or two, and the header records'
# CMake file writes into its build folder.
_SCREEN = ("frame", "net", "core", "state", "records", "kits", "media", "ui", "gfx", "base")
_PRODUCT = ("base", "gfx", "ui", "host", "media", "kits", "records", "state", "core", "net", "frame",
            "browse", "account", "resume", "employer", "app", "service")
FIXTURE = layers.Table((
    layers.Layer("base", ("platform/base",), ()),
    layers.Layer("gfx", ("platform/gfx",), ("base",)),
    layers.Layer("ui", ("platform/ui",), ("gfx", "base")),
    layers.Layer("host", ("platform/host",), ("ui", "gfx", "base")),
    layers.Layer("media", ("platform/media",), ("ui", "gfx", "base")),
    layers.Layer("kits", ("platform/kits",), ("host", "ui", "gfx", "base")),
    layers.Layer("records", ("records",), ("base",)),
    layers.Layer("state", ("state",), ("records", "base")),
    layers.Layer("core", ("core",), ("state", "records", "ui", "gfx", "base")),
    layers.Layer("net", ("net",), ("state", "records", "base")),
    layers.Layer("frame", ("frame",), _SCREEN[1:]),
    layers.Layer("browse", ("browse",), _SCREEN),
    layers.Layer("account", ("account",), _SCREEN),
    layers.Layer("resume", ("resume",), _SCREEN),
    layers.Layer("employer", ("employer",), _SCREEN),
    layers.Layer("app", ("app",), ("browse", "account", "resume", "employer", "host") + _SCREEN),
    layers.Layer("service", ("service",), ("gfx", "base")),
    layers.Layer("tests", ("tests",), _PRODUCT),
    layers.Layer("bench", ("bench",), _PRODUCT + ("tests",)),
    layers.Layer("tools", ("tools",), _PRODUCT + ("tests",)),
    layers.Layer("top", ("", "platform"), (), code=False, exact=True, open=True),
    layers.Layer("docs", ("docs",), (), code=False),
), generated=(("records/generated/", "records"),))


@dataclass
class Case:
    name: str
    verdict: str  # "refused" or "allowed"
    edits: tuple  # (path, function of the old text -> new text, or the path a symbolic link names)
    says: str = ""  # for a refusal: a piece of one of its lines
    built: bool = False  # the copy is built first, and the check reads that build (its objects' symbols)


def add(path, text):
    return (path, lambda old: text)


def append(path, text):
    return (path, lambda old: old + text)


def replace(path, old_text, new_text):
    def edit(old):
        assert old_text in old, f"{path} no longer holds {old_text!r}"
        return old.replace(old_text, new_text)
    return (path, edit)


def symlink(path, pointing_to):
    return (path, pointing_to)


def inc(header):
    return f'\n#include "{header}"\n'


def writes(header, including):
    """The CMake line that writes a header including another into the folder's generated/ folder of
    the build folder."""
    return (f"file(WRITE ${{CMAKE_CURRENT_BINARY_DIR}}/generated/{header} "
            f'"#include \\"{including}\\"\\n")\n')


REFUSED, ALLOWED = "refused", "allowed"

CASES = (
    # Includes that go up or sideways, however they are spelled.
    Case("base includes ui spelled from the top (platform/ui/View.h)", REFUSED,
         (append("platform/base/Clock.cpp", inc("platform/ui/View.h")),), "layer ui): base may use only"),
    Case("records includes media spelled from the top (platform/media/Player.h)", REFUSED,
         (append("records/Record.cpp", inc("platform/media/Player.h")),), "layer media): records may"),
    Case("base includes ui as ui/View.h", REFUSED,
         (append("platform/base/Clock.cpp", inc("ui/View.h")),), "layer ui): base may"),
    Case("a screen folder includes another (browse -> account)", REFUSED,
         (append("browse/JobListViewController.cpp", inc("account/LoginViewController.h")),),
         "layer account): browse may"),
    Case("a screen folder includes another with <...> (account -> employer)", REFUSED,
         (append("account/LoginViewController.cpp", "\n#include <employer/JobRows.h>\n"),),
         "layer employer): account may"),
    Case("frame includes a screen folder (frame -> resume)", REFUSED,
         (append("frame/FormRows.cpp", inc("resume/SexPair.h")),), "layer resume): frame may"),
    Case("net includes frame (up)", REFUSED,
         (append("net/Reply.cpp", inc("frame/ScreenLoad.h")),), "layer frame): net may"),
    Case("net includes ui", REFUSED,
         (append("net/Reply.cpp", inc("ui/View.h")),), "layer ui): net may"),
    Case("net includes the views' part of core (core/InitData.h)", REFUSED,
         (append("net/Reply.cpp", inc("core/InitData.h")),), "layer core): net may"),
    Case("the shared state includes a view (state -> ui)", REFUSED,
         (append("state/Session.cpp", inc("ui/View.h")),), "layer ui): state may"),
    Case("core includes net (up)", REFUSED,
         (append("core/InitData.cpp", inc("net/Reply.h")),), "layer net): core may"),
    Case("records includes core (up)", REFUSED,
         (append("records/Record.cpp", inc("core/InitData.h")),), "layer core): records may"),
    Case("media includes host (beside it on its floor)", REFUSED,
         (append("platform/media/Player.cpp", inc("host/WindowHost.h")),), "layer host): media may"),
    Case("kits includes media", REFUSED,
         (append("platform/kits/MapView.cpp", inc("media/Player.h")),), "layer media): kits may"),
    Case("the service includes ui", REFUSED,
         (append("service/Service.cpp", inc("ui/View.h")),), "layer ui): service may"),
    Case("the service includes the client's records", REFUSED,
         (append("service/Service.cpp", inc("records/Record.h")),), "layer records): service may"),
    Case("app includes the service", REFUSED,
         (append("app/AppDelegate.cpp", inc("service/Service.h")),), "layer service): app may"),
    Case("a screen includes the application (browse -> app)", REFUSED,
         (append("browse/JobListViewController.cpp", inc("app/ScreenRegistry.h")),), "layer app): browse"),
    Case("an include climbing out of its folder (../)", REFUSED,
         (append("account/LoginViewController.cpp", inc("../browse/JobListViewController.h")),),
         "climbing out of its folder"),
    Case("an include by a macro", REFUSED,
         (append("account/LoginViewController.cpp",
                 '\n#define SIDE "browse/DragEndFooter.h"\n#include SIDE\n'),),
         "an include the check cannot read"),
    Case("#include_next reaching sideways", REFUSED,
         (append("resume/SexPair.cpp", '\n#include_next "employer/JobRows.h"\n'),),
         "layer employer): resume"),
    # Spelled as the preprocessor reads them, or put where no pattern looks: seen as the compiler reads.
    Case("#/**/include, a comment between # and include (browse -> account)", REFUSED,
         (append("browse/JobListViewController.cpp", '\n#/**/include "account/LoginViewController.h"\n'),),
         "layer account): browse may"),
    Case("%:include, the digraph of # (browse -> account)", REFUSED,
         (append("browse/JobListViewController.cpp", '\n%:include "account/LoginViewController.h"\n'),),
         "layer account): browse may"),
    Case("#inc\\<newline>lude, a directive split by a backslash (browse -> account)", REFUSED,
         (append("browse/JobListViewController.cpp", '\n#inc\\\nlude "account/LoginViewController.h"\n'),),
         "layer account): browse may"),
    Case("a header CMake writes into the build folder (file(WRITE)) including account, its folder "
         "opened to browse", REFUSED,
         (append("browse/CMakeLists.txt", writes("Rows.h", "account/AccountRows.h")
                 + "target_include_directories(browse PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)\n"),
          append("browse/JobListViewController.cpp", inc("Rows.h"))),
         "a file of the build folder no layer owns"),
    Case("--include-directory=<account folder> and #include \"AccountRows.h\" in browse", REFUSED,
         (append("browse/CMakeLists.txt",
                 "target_compile_options(browse PRIVATE --include-directory=${CMAKE_SOURCE_DIR}/account)\n"),
          append("browse/JobListViewController.cpp", inc("AccountRows.h"))),
         "--include-directory"),
    Case("a header records writes into its generated folder includes ui", REFUSED,
         (append("records/CMakeLists.txt", writes("Names.h", "ui/View.h")),
          append("core/InitData.cpp", inc("Names.h"))),
         "<build>/records/generated/Names.h:1: includes \"ui/View.h\" (platform/ui/View.h) (layer ui): "
         "records may"),
    Case("an include folder of the tree given with -isystem", REFUSED,
         (append("browse/CMakeLists.txt",
                 "target_include_directories(browse SYSTEM PRIVATE ${CMAKE_SOURCE_DIR}/frame)\n"),),
         "-isystem is for a package's headers"),
    Case("an include folder out of the tree given with -I", REFUSED,
         (append("browse/CMakeLists.txt",
                 "target_include_directories(browse PRIVATE ${CMAKE_BINARY_DIR}/..)\n"),),
         "out of the tree"),
    Case("an include folder passed past the driver (-Xclang -I)", REFUSED,
         (append("browse/CMakeLists.txt",
                 'target_compile_options(browse PRIVATE "SHELL:-Xclang -I${CMAKE_SOURCE_DIR}/frame")\n'),),
         "passed past the driver"),
    Case("compile options from a response file (@file)", REFUSED,
         (add("browse/options.rsp", "-I@TREE@/frame\n"),
          append("browse/CMakeLists.txt",
                 "target_compile_options(browse PRIVATE @${CMAKE_CURRENT_SOURCE_DIR}/options.rsp)\n")),
         "a response file"),
    # Test support is the tests' own.
    Case("product code includes tests/support/ spelled from the top", REFUSED,
         (append("frame/FormRows.cpp", inc("tests/support/StandIn.h")),), "layer tests): frame may"),
    Case("a product header includes support/ (found through the tests' include folder)", REFUSED,
         (append("frame/FormRows.h", inc("support/ScreenFixture.h")),), "layer tests): frame may"),
    # Every kind of source and header is read.
    Case("a .hpp header of account includes browse", REFUSED,
         (add("account/Shared.hpp", '#pragma once\n#include "browse/DragEndFooter.h"\n'),),
         "account/Shared.hpp:2"),
    Case("a .hh header of resume includes employer", REFUSED,
         (add("resume/Shared.hh", '#pragma once\n#include "employer/JobRows.h"\n'),),
         "resume/Shared.hh:2"),
    Case("a .cc source of employer includes account", REFUSED,
         (add("employer/Extra.cc", '#include "account/AccountRows.h"\n'),), "employer/Extra.cc:1"),
    Case("a .c source of records includes ui", REFUSED,
         (add("records/extra.c", '#include "ui/Types.h"\n'),), "records/extra.c:1"),
    Case("an .inc file of net includes frame", REFUSED,
         (add("net/Table.inc", '#include "frame/ScreenLoad.h"\n'),), "net/Table.inc:1"),
    Case(".ipp and .cxx files of core include net", REFUSED,
         (add("core/Detail.ipp", '#include "net/Reply.h"\n'),
          add("core/More.cxx", '#include "net/Form.h"\n')),
         "core/Detail.ipp:1"),
    Case("a file of any name reached by an include goes sideways", REFUSED,
         (add("browse/Rows.def", '#include "account/AccountRows.h"\n'),
          append("browse/JobListViewController.cpp", inc("browse/Rows.def"))), "browse/Rows.def:1"),
    Case("an include by an absolute path", REFUSED,
         (append("account/LoginViewController.cpp", inc("@TREE@/browse/DragEndFooter.h")),),
         "by an absolute path"),
    Case("a header template (.h.in) of account includes browse", REFUSED,
         (add("account/Version.h.in", '#pragma once\n#include "browse/DragEndFooter.h"\n'),),
         "account/Version.h.in:2"),
    Case("a symbolic link in account to a header of browse", REFUSED,
         (symlink("account/DragEndFooter.h", "../browse/DragEndFooter.h"),), "out of its layer (account)"),
    Case("a symbolic link in frame to the folder of browse", REFUSED,
         (symlink("frame/browse", "../browse"),
          append("account/LoginViewController.cpp", inc("frame/browse/DragEndFooter.h"))),
         "frame/browse: a link to browse, out of its layer (frame)"),
    # Every folder is a layer's.
    Case("a new top-level folder shared by two screen folders", REFUSED,
         (add("widgets/Chip.h", "#pragma once\nstruct Chip {};\n"),
          append("browse/JobListViewController.cpp", inc("widgets/Chip.h")),
          append("account/LoginViewController.cpp", inc("widgets/Chip.h"))),
         "widgets/: a folder of no layer"),
    Case("a new top-level folder without code", REFUSED,
         (add("notes/plan.md", "# plan\n"),), "notes/: a folder of no layer"),
    Case("a new folder in platform/", REFUSED,
         (add("platform/widgets/Chip.h", "#pragma once\n"),), "platform/widgets/: a folder of no layer"),
    Case("a header in the top folder", REFUSED,
         (add("Shared.h", "#pragma once\n"),), "Shared.h: C or C++ code in the top folder"),
    Case("a header in docs/ included by a screen", REFUSED,
         (add("docs/Shared.h", "#pragma once\n"), append("resume/SexPair.cpp", inc("docs/Shared.h"))),
         "layer docs): resume may"),
    # Links, as CMake resolves them.
    Case("a screen folder links another by name (account -> browse)", REFUSED,
         (append("account/CMakeLists.txt", "target_link_libraries(account PRIVATE browse)\n"),),
         "target account: links browse (layer browse)"),
    Case("a link through $<TARGET_NAME:...>", REFUSED,
         (append("account/CMakeLists.txt",
                 "target_link_libraries(account PRIVATE $<TARGET_NAME:resume>)\n"),),
         "target account: links resume"),
    Case("a link through a list variable set at the top", REFUSED,
         (replace("CMakeLists.txt", "add_subdirectory(platform)\n",
                  "set(KELVARO_SCREENS browse account resume)\nadd_subdirectory(platform)\n"),
          append("employer/CMakeLists.txt",
                 "target_link_libraries(employer PUBLIC ${KELVARO_SCREENS})\n")),
         "target employer: links account"),
    Case("a link made from another folder's CMake file", REFUSED,
         (append("app/CMakeLists.txt", "target_link_libraries(browse PRIVATE account)\n"),),
         "target browse: links account"),
    Case("a link through an alias", REFUSED,
         (append("browse/CMakeLists.txt", "add_library(kelvaro::browse ALIAS browse)\n"),
          append("resume/CMakeLists.txt", "target_link_libraries(resume PRIVATE kelvaro::browse)\n")),
         "target resume: links browse"),
    Case("a link through an interface library", REFUSED,
         (append("frame/CMakeLists.txt",
                 "add_library(frame_all INTERFACE)\ntarget_link_libraries(frame_all INTERFACE app)\n"
                 "target_link_libraries(frame PUBLIC frame_all)\n"),), "target frame: links app"),
    Case("a link by the library file's path", REFUSED,
         (append("account/CMakeLists.txt",
                 "target_link_libraries(account PRIVATE ${CMAKE_BINARY_DIR}/browse/libbrowse.a)\n"),),
         "by its path"),
    Case("a link by the linker's name and a library folder (-L, -l)", REFUSED,
         (append("account/CMakeLists.txt",
                 "target_link_libraries(account PRIVATE -L${CMAKE_BINARY_DIR}/browse -lbrowse)\n"),),
         "target account: links browse"),
    Case("records links core (up)", REFUSED,
         (append("records/CMakeLists.txt", "target_link_libraries(records PUBLIC core)\n"),),
         "target records: links core"),
    Case("the service links ui", REFUSED,
         (append("service/CMakeLists.txt", "target_link_libraries(service PUBLIC ui)\n"),),
         "target service: links ui"),
    Case("net links gfx", REFUSED,
         (append("net/CMakeLists.txt", "target_link_libraries(net PUBLIC gfx)\n"),), "target net: links gfx"),
    Case("net links core, and the views through it", REFUSED,
         (append("net/CMakeLists.txt", "target_link_libraries(net PUBLIC core)\n"),), "target net: links core"),
    Case("a target compiles another folder's source", REFUSED,
         (append("account/CMakeLists.txt",
                 "target_sources(account PRIVATE ${CMAKE_SOURCE_DIR}/browse/DragEndFooter.cpp)\n"),),
         "target account: compiles files of several layers"),
    Case("an include folder opened onto another screen folder", REFUSED,
         (append("browse/CMakeLists.txt",
                 "target_include_directories(browse PRIVATE ${CMAKE_SOURCE_DIR}/account)\n"),
          append("browse/JobListViewController.cpp", inc("AccountRows.h"))), "layer account): browse may"),
    Case("an include folder opened with -I in the compile options", REFUSED,
         (append("resume/CMakeLists.txt",
                 "target_compile_options(resume PRIVATE -I${CMAKE_SOURCE_DIR}/employer)\n"),
          append("resume/SexPair.cpp", inc("JobRows.h"))), "layer employer): resume may"),
    Case("a header put in every source by the compile options (-include)", REFUSED,
         (append("account/CMakeLists.txt", "target_compile_options(account PRIVATE -include "
                 "${CMAKE_SOURCE_DIR}/browse/DragEndFooter.h)\n"),),
         "target account: puts browse/DragEndFooter.h in every source"),
    Case("a precompiled header of another screen folder", REFUSED,
         (append("resume/CMakeLists.txt",
                 "add_library(resume_more STATIC ${CMAKE_CURRENT_SOURCE_DIR}/SexPair.cpp)\n"
                 "target_precompile_headers(resume_more PRIVATE "
                 "${CMAKE_SOURCE_DIR}/employer/JobRows.h)\n"),),
         "target resume_more: puts employer/JobRows.h in every source"),
    Case("another screen folder's objects compiled in ($<TARGET_OBJECTS:...>)", REFUSED,
         (append("browse/CMakeLists.txt",
                 "add_library(browse_parts OBJECT ${CMAKE_CURRENT_SOURCE_DIR}/DragEndFooter.cpp)\n"),
          append("account/CMakeLists.txt",
                 "target_sources(account PRIVATE $<TARGET_OBJECTS:browse_parts>)\n")),
         "target account: compiles in what browse_parts builds"),
    # Links that no target_link_libraries names: what the code model's link lines hold.
    Case("a link option naming another layer's library file ($<TARGET_FILE:core> in net's interface)",
         REFUSED,
         (append("net/CMakeLists.txt", "target_link_options(net INTERFACE $<TARGET_FILE:core>)\n"),),
         "target net: links <build>/core/libcore.a, the library of target core, by its path"),
    Case("a screen folder's library file passed to the linker (-Wl,--whole-archive)", REFUSED,
         (append("browse/CMakeLists.txt", "target_link_options(browse INTERFACE "
                 "-Wl,--whole-archive,$<TARGET_FILE:account>,--no-whole-archive)\n"),),
         "the library of target account, by its path (-Wl,--whole-archive"),
    Case("a library file given through LINKER: (-Xlinker)", REFUSED,
         (append("resume/CMakeLists.txt", "target_link_options(resume INTERFACE "
                 "\"LINKER:$<TARGET_FILE:employer>\")\n"),),
         "target resume: links <build>/employer/libemployer.a, the library of target employer"),
    Case("a library by its linker name in the link options (-L, -l)", REFUSED,
         (append("net/CMakeLists.txt", "target_link_options(net INTERFACE -L$<TARGET_FILE_DIR:frame> "
                 "-lframe)\n"),),
         "target net: links frame by its linker name (-lframe) (layer frame): net may"),
    Case("a library by its linker name given to the linker (-Wl,-l, -l:file)", REFUSED,
         (append("records/CMakeLists.txt", "target_link_options(records INTERFACE "
                 "-Wl,-L$<TARGET_FILE_DIR:state>,-lstate -Wl,-l:libnet.a)\n"),),
         "target records: links net by its linker name"),
    Case("an imported library whose file is another layer's library", REFUSED,
         (append("employer/CMakeLists.txt",
                 "add_library(prebuilt_rows STATIC IMPORTED)\n"
                 "set_target_properties(prebuilt_rows PROPERTIES IMPORTED_LOCATION "
                 "${CMAKE_BINARY_DIR}/account/libaccount.a)\n"
                 "target_link_libraries(employer PRIVATE prebuilt_rows)\n"),),
         "target employer: links <build>/account/libaccount.a, the library of target account"),
    Case("an imported interface target linking another layer's library file (INTERFACE_LINK_LIBRARIES)",
         REFUSED,
         (append("service/CMakeLists.txt",
                 "add_library(pkg::views INTERFACE IMPORTED)\n"
                 "set_target_properties(pkg::views PROPERTIES INTERFACE_LINK_LIBRARIES "
                 "${CMAKE_BINARY_DIR}/platform/ui/libui.a)\n"
                 "target_link_libraries(service PUBLIC pkg::views)\n"),),
         "the library of target ui, by its path"),
    Case("a link out of the tree to another layer's library file", REFUSED,
         (append("browse/CMakeLists.txt",
                 "file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/../outside)\n"
                 "file(CREATE_LINK ${CMAKE_BINARY_DIR}/account/libaccount.a "
                 "${CMAKE_BINARY_DIR}/../outside/librows.a SYMBOLIC)\n"
                 "target_link_libraries(browse PRIVATE ${CMAKE_BINARY_DIR}/../outside/librows.a)\n"),),
         "the library of target account, by its path"),
    Case("another layer's object file in the link options", REFUSED,
         (append("frame/CMakeLists.txt", "target_link_options(frame INTERFACE "
                 "${CMAKE_BINARY_DIR}/browse/CMakeFiles/browse.dir/DragEndFooter.cpp.o)\n"),),
         "an object of target browse, by its path"),
    Case("a program of the service links ui's library file in its own link options", REFUSED,
         (append("service/CMakeLists.txt",
                 "add_executable(service_main ${CMAKE_SOURCE_DIR}/service/Service.cpp)\n"
                 "target_link_libraries(service_main PRIVATE service)\n"
                 "target_link_options(service_main PRIVATE $<TARGET_FILE:ui>)\n"),),
         "target service_main: links <build>/platform/ui/libui.a, the library of target ui"),
    Case("a library file in the old LINK_FLAGS property of a program", REFUSED,
         (append("service/CMakeLists.txt",
                 "add_executable(service_tool ${CMAKE_SOURCE_DIR}/service/Service.cpp)\n"
                 "set_target_properties(service_tool PROPERTIES LINK_FLAGS "
                 "${CMAKE_BINARY_DIR}/records/librecords.a)\n"),),
         "target service_tool: links <build>/records/librecords.a, the library of target records"),
    Case("another layer's library by its file name, found through INTERFACE_LINK_DIRECTORIES", REFUSED,
         (append("net/CMakeLists.txt",
                 "target_link_libraries(net INTERFACE libbrowse.a)\n"
                 "set_target_properties(net PROPERTIES INTERFACE_LINK_DIRECTORIES "
                 "${CMAKE_BINARY_DIR}/browse)\n"),),
         "target net: links browse by its linker name (-lbrowse) (layer browse): net may"),
    Case("a library file in the linker flags of every program (CMAKE_EXE_LINKER_FLAGS)", REFUSED,
         (replace("CMakeLists.txt", "add_subdirectory(platform)\n",
                  "string(APPEND CMAKE_EXE_LINKER_FLAGS \" ${CMAKE_BINARY_DIR}/app/libapp.a\")\n"
                  "add_subdirectory(platform)\n"),),
         "target base: links <build>/app/libapp.a, the library of target app, by its path"),
    Case("a linker response file in the link options", REFUSED,
         (add("net/more.rsp", "@TREE@/../build/core/libcore.a\n"),
          append("net/CMakeLists.txt",
                 "target_link_options(net INTERFACE -Wl,@${CMAKE_CURRENT_SOURCE_DIR}/more.rsp)\n")),
         "a response file the check cannot read"),
    Case("another layer's library file put in a library by the archiver options", REFUSED,
         (append("net/CMakeLists.txt",
                 "set_target_properties(net PROPERTIES STATIC_LIBRARY_OPTIONS $<TARGET_FILE:core>)\n"),),
         "target net: puts <build>/core/libcore.a in its library through its archiver options"),
    # What an object refers to without including it: its symbols, in a build of the copy.
    Case("a screen declares another screen folder's function itself and calls it, with no include "
         "(browse -> accountrows::pageColor())", REFUSED,
         (append("browse/JobListViewController.cpp",
                 "\nnamespace accountrows {\nunsigned pageColor();\n}\n"
                 "unsigned companyListBackground() {\n    return accountrows::pageColor();\n}\n"),),
         "browse/JobListViewController.cpp (target browse): refers to accountrows::pageColor()", built=True),
    Case("a layer calls one above it by its own declaration (net -> core's initBackground())", REFUSED,
         (append("net/Reply.cpp", "\nunsigned initBackground();\n"
                 "unsigned replyBackground() {\n    return initBackground();\n}\n"),),
         "net/Reply.cpp (target net): refers to initBackground() (_Z14initBackgroundv) (defined in "
         "core/InitData.cpp) "
         "(layer core): net may", built=True),
    Case("another screen folder's variable declared extern and read (resume -> employerPageSize)",
         REFUSED,
         (append("resume/SexPair.cpp", "\nextern const int employerPageSize;\n"
                 "int sexPairRows() {\n    return employerPageSize;\n}\n"),),
         "refers to employerPageSize (defined in employer/ManageViewController.cpp) (layer employer)",
         built=True),
    Case("another screen folder's inline function, defined only as its weak copies there "
         "(employer -> accountrows::rowColor())", REFUSED,
         (append("employer/ManageViewController.cpp", "\nnamespace accountrows {\nunsigned rowColor();\n}\n"
                 "unsigned manageBackground() {\n    return accountrows::rowColor();\n}\n"),),
         "refers to accountrows::rowColor() (_ZN11accountrows8rowColorEv) (defined only as an inline "
         "function or template's copy) (layer account): employer may", built=True),
    Case("product code calls the test support (frame -> standInBackground())", REFUSED,
         (append("frame/FormRows.cpp", "\nunsigned standInBackground();\n"
                 "unsigned formRowsStandIn() {\n    return standInBackground();\n}\n"),),
         "(layer tests): frame may", built=True),
    Case("the service calls the client's records (service -> recordStamp())", REFUSED,
         (append("service/Service.cpp", "\nlong recordStamp();\n"
                 "long serviceStamp() {\n    return recordStamp();\n}\n"),),
         "service/Service.cpp (target service): refers to recordStamp()", built=True),

    # What the rules allow.
    Case("the tree as it stands", ALLOWED, ()),
    Case("a screen includes frame/, net/ and the platform", ALLOWED,
         (append("account/LoginViewController.cpp",
                 inc("frame/ScreenEntries.h") + inc("net/Reply.h") + inc("kits/MapView.h")
                 + inc("media/Player.h")),)),
    Case("down includes spelled from the top (platform/ui/View.h from host)", ALLOWED,
         (append("platform/host/WindowHost.cpp",
                 inc("platform/ui/View.h") + inc("platform/base/Clock.h")),)),
    Case("a system header named like a layer (<net/if.h> in base)", ALLOWED,
         (append("platform/base/Clock.cpp", "\n#include <net/if.h>\n"),)),
    Case("an include in a comment", ALLOWED,
         (append("browse/JobListViewController.cpp", '\n// #include "account/LoginViewController.h"\n'
                 '/*\n#include "account/LoginViewController.h"\n*/\n'),)),
    Case("a header beside its source, by its bare name", ALLOWED,
         (append("employer/ManageViewController.cpp", inc("JobRows.h")),)),
    Case("a new sub-folder of frame used by two screen folders", ALLOWED,
         (add("frame/widgets/Chip.hpp", '#pragma once\n#include "ui/View.h"\n'),
          append("browse/JobListViewController.cpp", inc("frame/widgets/Chip.hpp")),
          append("account/LoginViewController.cpp", inc("frame/widgets/Chip.hpp")))),
    Case("tests reach every layer", ALLOWED,
         (add("tests/browse/reach_test.cpp",
              "".join(f'#include "{h}"\n' for h in (
                  "account/LoginViewController.h", "employer/JobRows.h", "resume/SexPair.h",
                  "app/ScreenRegistry.h", "service/Service.h", "host/WindowHost.h",
                  "support/StandIn.h"))),)),
    Case("a new test folder", ALLOWED,
         (add("tests/newlayer/new_test.cpp",
              '#include "support/ScreenFixture.h"\n#include "browse/DragEndFooter.h"\n'),)),
    Case("benchmarks and tools use test support", ALLOWED,
         (append("bench/list_scroll.cpp", inc("support/ScreenFixture.h")),
          append("tools/screenshots/screenshots.cpp", inc("tests/support/StandIn.h")))),
    Case("a screen folder links frame through a generator expression", ALLOWED,
         (append("browse/CMakeLists.txt", "target_link_libraries(browse PRIVATE $<TARGET_NAME:frame>)\n"),)),
    Case("a link through a list variable of layers below", ALLOWED,
         (append("resume/CMakeLists.txt",
                 "set(below frame net core)\ntarget_link_libraries(resume PRIVATE ${below})\n"),)),
    Case("app links every screen folder through an interface library", ALLOWED,
         (append("app/CMakeLists.txt",
                 "add_library(app_screens INTERFACE)\n"
                 "target_link_libraries(app_screens INTERFACE browse account resume employer)\n"
                 "target_link_libraries(app PUBLIC app_screens)\n"),)),
    Case("a header records writes into its generated folder, included from net", ALLOWED,
         (append("records/CMakeLists.txt", writes("Names.h", "base/Clock.h")),
          append("net/Reply.cpp", inc("Names.h")))),
    Case("a package's include folder given with -isystem", ALLOWED,
         (append("browse/CMakeLists.txt",
                 "target_include_directories(browse SYSTEM PRIVATE ${CMAKE_BINARY_DIR}/../package)\n"),)),
    Case("link options and libraries of the system (-Wl,--as-needed, -lm, a library of a package)", ALLOWED,
         (append("net/CMakeLists.txt",
                 "target_link_options(net INTERFACE -Wl,--as-needed LINKER:-z,defs)\n"
                 "target_link_libraries(net PUBLIC m ${CMAKE_BINARY_DIR}/../package/libpkg.a)\n"),)),
    Case("the tree as it stands, built: weak copies of a template of base in several layers, calls "
         "into the C library", ALLOWED, (), built=True),
    Case("a function of a layer below declared by hand, with no include (browse -> base::nowMs())",
         ALLOWED,
         (append("browse/JobListViewController.cpp", "\nnamespace base {\nlong nowMs();\n}\n"
                 "long jobListStamp() {\n    return base::nowMs();\n}\n"),), built=True),
    Case("the test support replaces operator new, which net calls (the C++ library's symbol)", ALLOWED,
         (append("tests/support/StandIn.cpp", "\n#include <cstdlib>\n#include <new>\n"
                 "void* operator new(std::size_t size) {\n    return std::malloc(size ? size : 1);\n}\n"
                 "void operator delete(void* p) noexcept {\n    std::free(p);\n}\n"
                 "void operator delete(void* p, std::size_t) noexcept {\n    std::free(p);\n}\n"),
          append("net/Reply.cpp", "\nlong replyCount() {\n    long* count = new long(2);\n"
                 "    long value = *count;\n    delete count;\n    return value;\n}\n")),
         built=True),
)


def _apply(tree, edits):
    """Makes the case's changes; "@TREE@" in a text stands for the copy's own path."""
    for path, edit in edits:
        full = os.path.join(tree, path)
        old = ""
        if os.path.lexists(full):
            if not os.path.islink(full):
                with open(full, encoding="utf-8") as f:
                    old = f.read()
            os.unlink(full)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        if isinstance(edit, str):
            os.symlink(edit, full)
            continue
        with open(full, "w", encoding="utf-8") as f:
            f.write(edit(old).replace("@TREE@", tree))


def _seed(pristine, here, folder="build"):
    """Starts a build folder of a case from the unchanged copy's cache (its paths moved over), so
    that its configure skips finding the compiler again."""
    source = os.path.join(here, folder)
    os.makedirs(source, exist_ok=True)
    with open(os.path.join(pristine, "build", "CMakeCache.txt"), encoding="utf-8") as f:
        cache = f.read()
    cache = cache.replace(os.path.join(pristine, "build"), source)
    cache = cache.replace(os.path.join(pristine, "tree"), os.path.join(here, "tree"))
    with open(os.path.join(source, "CMakeCache.txt"), "w", encoding="utf-8") as f:
        f.write(cache)
    files = os.path.join(pristine, "build", "CMakeFiles")
    for version in os.listdir(files):
        if os.path.isfile(os.path.join(files, version, "CMakeSystem.cmake")):
            os.makedirs(os.path.join(source, "CMakeFiles", version), exist_ok=True)
            for name in os.listdir(os.path.join(files, version)):
                if name.endswith(".cmake"):
                    shutil.copy2(os.path.join(files, version, name),
                                 os.path.join(source, "CMakeFiles", version))


def build(tree, here):
    """Builds the objects of the tree at `tree` in `here`/built, configured as a developer would (no
    probes of the check), each that compiles. Returns the build folder."""
    built = os.path.join(here, "built")
    command = ["cmake", "-S", tree, "-B", built, "-UCMAKE_PROJECT_INCLUDE"] + list(FIXTURE.cmake)
    if shutil.which("ninja"):
        command += ["-G", "Ninja"]
    if shutil.which("clang") and shutil.which("clang++"):
        command += ["-DCMAKE_C_COMPILER=clang", "-DCMAKE_CXX_COMPILER=clang++"]
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode != 0:
        raise layers.CheckError("the copy does not configure:\n" + done.stdout + done.stderr)
    if shutil.which("ninja"):
        with open(os.path.join(built, "compile_commands.json"), encoding="utf-8") as f:
            objects = [layers._value_of(c.get("arguments") or shlex.split(c["command"]), "-o")
                       for c in json.load(f)]
        subprocess.run(["ninja", "-C", built, "-j", "1", "-k", "0"] + [o for o in objects if o],
                       capture_output=True)
    else:
        subprocess.run(["cmake", "--build", built, "-j", "1", "--", "-k"], capture_output=True)
    return built


def verdict_of(tree, here, built=None):
    """The check's failures on the tree at `tree`, configured into `here` (like the build folder
    `built`, whose objects it reads, when there is one)."""
    model = layers.configure(tree, here, FIXTURE, layers.build_settings(built) if built else ())
    layers.compiler_reads(model, built)
    failures, _ = layers.examine(tree, model, layers.tree_files(tree), FIXTURE)
    return failures


def _run(index, fixture, scratch):
    case = CASES[index]
    here = os.path.join(scratch, f"case{index}")
    tree = os.path.join(here, "tree")
    shutil.copytree(fixture, tree, symlinks=True)
    _apply(tree, case.edits)
    try:
        _seed(os.path.join(scratch, "pristine"), here)
        built = None
        if case.built:
            _seed(os.path.join(scratch, "pristine"), here, "built")
            built = build(tree, here)
        failures = verdict_of(tree, here, built)
    except layers.CheckError as error:
        return False, [f"the check could not run: {error}"]
    finally:
        shutil.rmtree(here, ignore_errors=True)
    if case.verdict == ALLOWED:
        return not failures, failures
    return bool(failures) and any(case.says in f for f in failures), failures


def main(argv):
    args = list(argv)
    only = None
    if "-k" in args:
        at = args.index("-k")
        only = args[at + 1]
        del args[at:at + 2]
    root = os.path.realpath(args[0] if args else os.path.join(os.path.dirname(__file__), ".."))
    started = time.monotonic()
    problems = 0

    with open(os.path.join(root, "docs", "ARCHITECTURE.md"), encoding="utf-8") as f:
        if layers.table_text() not in f.read():
            print("FAIL docs/ARCHITECTURE.md does not show the layer table as the check holds it; "
                  "put the output of scripts/layers.py --table there")
            problems += 1

    cases = [i for i, c in enumerate(CASES) if only is None or only in c.name]
    fixture = os.path.join(root, FIXTURE_FOLDER)
    with tempfile.TemporaryDirectory(prefix="kelvaro-layer-cases-") as scratch:
        pristine = os.path.join(scratch, "pristine")
        shutil.copytree(fixture, os.path.join(pristine, "tree"), symlinks=True)
        try:
            failures = verdict_of(os.path.join(pristine, "tree"), pristine)
        except layers.CheckError as error:
            failures = [str(error)]
        if failures:
            print(f"FAIL the unchanged {FIXTURE_FOLDER} does not pass, so no case can tell:")
            for failure in failures:
                print("        " + failure)
            return 1
        workers = min(4, os.cpu_count() or 1)
        context = multiprocessing.get_context("fork")
        with concurrent.futures.ProcessPoolExecutor(max_workers=workers, mp_context=context) as pool:
            runs = {i: pool.submit(_run, i, fixture, scratch) for i in cases}
            for i in cases:
                case = CASES[i]
                passed, failures = runs[i].result()
                if passed:
                    print(f"ok    {case.verdict:8} {case.name}")
                    continue
                problems += 1
                got = "refused" if failures else "allowed"
                print(f"FAIL  {case.name}: expected {case.verdict}"
                      + (f" saying {case.says!r}" if case.verdict == REFUSED else "") + f", got {got}")
                for failure in failures:
                    print("        " + failure)
    print(f"{len(cases)} cases, {problems} failing, {time.monotonic() - started:.1f} s")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
