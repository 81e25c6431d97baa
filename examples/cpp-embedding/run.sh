# Configures and builds an outside project against the installed tree, with
# find_package(Quarnefold), then runs it.
cmake -S . -B build -DCMAKE_PREFIX_PATH="$QUARNEFOLD_HOME" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build >/dev/null
./build/embed
