# Compiles the program against the installed jar and runs it. The jar finds its
# native library in the tree it lies in.
jar="$QUARNEFOLD_HOME/share/java/quarnefold.jar"
javac -cp "$jar" -d . Embed.java
java -cp "$jar:." Embed
