# Builds the module as its author would, then runs a script that loads it.
${CC:-cc} -shared -fPIC -fexceptions -I"$QUARNEFOLD_HOME/include" -o wordsqf.so wordsqf.c
quarnefold use.qfs -nologo
