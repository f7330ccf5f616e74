// Any bytes as a project file: the tree it gives is well formed, every file in it is found, and
// the bytes it is written back as hold the same files. (Group names may change on a rewrite: a
// nameless group is written as the generic group, a leading backslash of a name is dropped.)
#include "project/ProjectModel.h"

#include <QLocale>

#include <algorithm>
#include <cstdlib>

namespace {
void checkNode(const kest::ProjectModel& model, const kest::ProjectNode& node, QList<QByteArray>& files)
{
    for (int row = 0; row < node.childCount(); ++row) {
        const kest::ProjectNode* child = node.child(row);
        if (!child || child->parent() != &node || child->row() != row)
            std::abort();
        if (child->isFile()) {
            if (!model.FileInProject(QByteArrayView(child->trimmedPath())))
                std::abort();
            files.append(child->trimmedPath());
        }
        checkNode(model, *child, files);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kest::ProjectModel model(QLocale::c());
    model.setProjectFileName(QStringLiteral("/nonexistent/fuzz.kps"));
    model.loadProjectBytes(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!model.root())
        return 0;
    QList<QByteArray> files;
    checkNode(model, *model.root(), files);
    const QByteArray written = model.projectBytes();

    kest::ProjectModel reread(QLocale::c());
    reread.setProjectFileName(model.projectFileName());
    reread.loadProjectBytes(written);
    QList<QByteArray> rereadFiles;
    if (!reread.root())
        std::abort();
    checkNode(reread, *reread.root(), rereadFiles);
    std::sort(files.begin(), files.end());
    std::sort(rereadFiles.begin(), rereadFiles.end());
    if (rereadFiles != files)
        std::abort();
    return 0;
}
