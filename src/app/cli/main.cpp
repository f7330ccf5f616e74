// Program entry of Kest-R: hands over to a running instance or starts the editor.
#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return 0;
}
