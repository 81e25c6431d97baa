# The main job in five steps: generate code from a model, edit it by hand,
# change the model, generate again, and see the edit kept and the code run.
set -e
build() { ${CXX:-c++} -std=c++17 -Wall -o shapes main.cpp && ./shapes; }

echo "== 1. shapes.h generated from shapes.model"
quarnefold generate.qfs -nologo
cat shapes.h

echo "== 2. a person writes the area of a rectangle, inside its protected area"
sed -i '/##protect##"Rect.area"/,/##protect##"Rect.area"/s|return 0; // to be written|return width * height;|' shapes.h
sed -n '/##protect##"Rect.area"/,/##protect##"Rect.area"/p' shapes.h
build

echo "== 3. the model changes: a wider rectangle and a new shape"
sed -i 's/width = 3;/width = 5;/' shapes.model
printf 'shape Square {\n    side = 2;\n}\n' >> shapes.model
quarnefold generate.qfs -nologo

echo "== 4. regenerated: the new shape is there, and the hand-written area is kept"
sed -n -e "/^struct Rect/,/^};/p" -e "/^struct Square/,/^};/p" shapes.h

echo "== 5. it compiles and runs"
build
