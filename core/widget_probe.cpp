// Built only by the test that checks the engine cannot use widgets: it must
// fail to compile.
#include <QPushButton>

int main() {
    return 0;
}
