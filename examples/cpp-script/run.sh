# Runs the script, translates it into a C++ project, builds the project with
# its own makefile and runs the program: both print the same.
quarnefold wordcount.qfs -nologo
echo "--- translated to C++"
quarnefold -nologo -compile wordcount.qfs -c++ generated
make -s -C generated >/dev/null
./generated/wordcount -nologo
