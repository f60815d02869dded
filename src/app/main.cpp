#include <QGuiApplication>
#include <QStandardPaths>

#include <cstdio>

#include "core/storage/storage_service.h"

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const auto docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    scrubline::StorageService storage(docs.toStdString());
    try {
        storage.init();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "Scrubline cannot open its data: %s\n", e.what());
        return 1;
    }
    return 0;
}
