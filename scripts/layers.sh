#!/usr/bin/env bash
# The layer check: every folder of the tree is a layer's, and each layer includes, links and uses the
# symbols of only the layers its row of the table names (docs/ARCHITECTURE.md, section 1). The check
# itself is scripts/layers.py; its own cases are scripts/layers_cases.py.
#
#   scripts/layers.sh [--build folder] [source root]         check the tree (configures it into a
#                                                            scratch folder like the build folder)
#   scripts/layers.sh --uses [--build folder] [source root]  which layer uses which today
#   scripts/layers.sh --table                                the table as the docs show it
#
# What the compiler read for each object comes from the build folder's dependency files (build/test
# of the tree by default); for objects it has not built, the compiler is asked (minutes for them all).
# The symbols are those of the objects the build folder has built from their files as they are.
set -euo pipefail
exec python3 "$(dirname "$0")/layers.py" "$@"
