# Translates old.cpp into new.cpp, shows what changed, and runs both.
set -e
quarnefold -nologo -translate modernize.qfx old.cpp new.cpp
diff old.cpp new.cpp || true
for version in old new; do
    ${CXX:-c++} -std=c++17 -Wall -o $version $version.cpp
    ./$version
done
