// kest-kps FILE [OUT]: loads the project file FILE and prints its tree, one node a line, as
// "LEVEL<TAB>CAPTION" and, for a file, "<TAB>PATH" with the path as stored (its leading blanks
// kept); with OUT, writes the project to OUT as the editor saves it.
//
// Levels: 0 the project, 1 a group, 2 a file. Captions and paths are printed as the file's own
// bytes. Exit status: 0 done, 1 FILE unreadable or OUT not written (the message on stderr),
// 2 wrong arguments.
#include "project/ProjectFileFormat.h"
#include "project/ProjectModel.h"

#include <QFile>

#include <cstdio>

using namespace kest;

namespace {

void printMessage(const QString& message)
{
    // Message lines are separated by carriage returns; a terminal wants line feeds.
    QString text = message;
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    std::fprintf(stderr, "kest-kps: %s\n", text.toLocal8Bit().constData());
}

void appendNode(QByteArray& out, const ProjectNode& node)
{
    out += QByteArray::number(static_cast<int>(node.level()));
    out += '\t';
    switch (node.level()) {
    case ProjectNodeLevel::Project:
        out += projectfile::bytesOf(node.caption());
        break;
    case ProjectNodeLevel::Group:
        out += node.bytes();
        break;
    case ProjectNodeLevel::File:
        out += projectfile::fileNameOf(projectfile::trimmed(node.bytes()));
        out += '\t';
        out += node.bytes();
        break;
    }
    out += '\n';
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: kest-kps FILE [OUT]\n");
        return 2;
    }
    ProjectModel model;
    model.setProjectFileName(QFile::decodeName(argv[1]));
    const ProjectLoadResult load = model.LoadProject();
    if (!load.loaded) {
        printMessage(load.message);
        return 1;
    }

    QByteArray out;
    const ProjectNode* root = model.root();
    appendNode(out, *root);
    for (int g = 0; g < root->childCount(); ++g) {
        const ProjectNode* group = root->child(g);
        appendNode(out, *group);
        for (int f = 0; f < group->childCount(); ++f)
            appendNode(out, *group->child(f));
    }
    std::fwrite(out.constData(), 1, static_cast<std::size_t>(out.size()), stdout);
    std::fflush(stdout);

    if (argc == 3) {
        QString error;
        if (!model.WriteProject(QFile::decodeName(argv[2]), &error)) {
            printMessage(error);
            return 1;
        }
    }
    return 0;
}
