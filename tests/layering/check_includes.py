#!/usr/bin/env python3
"""What a core file may include: the layering rule checked on the sources themselves.

Core files are every source of store/, sampledata/, shell/core/ and, in the subsystem
folders, every source outside a forms/ or tools/ folder. They build libraries that link no
widgets; linking alone would not catch a core header that includes a widget header or a
form's header (every folder shares one include root, and Qt's headers are all on the
system path), so the includes are read here.

Usage: check_includes.py <source root> <Qt include dir>...
"""
import os
import re
import sys

SUBSYSTEMS = ("print", "admin", "stock", "workshop", "customers", "reports")
WIDGET_MODULES = ("QtWidgets", "QtPrintSupport")
CORE_MODULES = ("QtCore", "QtGui", "QtSql")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def is_core(path):
    parts = path.split("/")
    if parts[0] in ("store", "sampledata"):
        return True
    if parts[:2] == ["shell", "core"]:
        return True
    return parts[0] in SUBSYSTEMS and "forms" not in parts and "tools" not in parts


def module_headers(qt_dirs, modules):
    names = set()
    roots = {os.path.dirname(d) if os.path.basename(d).startswith("Qt") else d for d in qt_dirs}
    for root in roots:
        for module in modules:
            folder = os.path.join(root, module)
            if os.path.isdir(folder):
                names.update(os.listdir(folder))
    return names


def widget_headers(qt_dirs):
    # Qt 6 moved some classes (QAction, QShortcut ...) to QtGui and left forwarding
    # headers behind: those are not widgets.
    return module_headers(qt_dirs, WIDGET_MODULES) - module_headers(qt_dirs, CORE_MODULES)


def refusal(include, quoted, widgets):
    if quoted:
        if include.startswith(("shell/", "notes/", "app/", "tests/", "bench/")) or "/forms/" in include:
            return None if is_core(include) else "a form-side header"
        return None
    top = include.split("/")[0]
    if top in WIDGET_MODULES or include in widgets:
        return "a widget header"
    return None


def main():
    root, qt_dirs = sys.argv[1], sys.argv[2:]
    widgets = widget_headers(qt_dirs)
    if not widgets:
        print("no QtWidgets headers found under", qt_dirs)
        return 2
    faults = []
    for folder, _, names in os.walk(root):
        rel_folder = os.path.relpath(folder, root)
        if rel_folder.startswith(("build", ".")):
            continue
        for name in names:
            if not name.endswith((".h", ".cpp")):
                continue
            rel = os.path.normpath(os.path.join(rel_folder, name))
            if not is_core(rel):
                continue
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                text = f.read()
            for kind, include in INCLUDE.findall(text):
                why = refusal(include, kind == '"', widgets)
                if why:
                    faults.append(f"{rel}: includes {include} ({why}); a core file includes cores only")
    for fault in faults:
        print(fault)
    print(f"{len(faults)} layering fault(s)" if faults else "every core file includes cores only")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
