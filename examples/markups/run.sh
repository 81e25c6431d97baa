# Expands the header, adds an error to the list and expands it again: only the
# text between the marks changes, and the header still compiles into a program.
quarnefold update.qfs -nologo
cat errors.h
echo "--- after adding an error to errors.txt"
echo "TOO_MANY 429 too many requests" >> errors.txt
quarnefold update.qfs -nologo
sed -n '/##begin##"codes"/,/##end##"codes"/p' errors.h
${CXX:-c++} -std=c++17 -o server-errors main.cpp && ./server-errors
