// Saves values into a store file over and over, as a second Tamvolo would:
//   tamvolo_store_writer <store file> share <prefix> <count>
//     writes Shared\<prefix><i> = i for i in 0..count-1, one store per value
//   tamvolo_store_writer <store file> count
//     raises Kill\Counter and Kill\Text to the next number, in one save,
//     until killed

#include "Exception.h"
#include "RegistryIniFile.h"

#include <cstdio>
#include <cstring>

using tamvolo::TRegistryIniFile;

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    const QString file = QString::fromLocal8Bit(argv[1]);
    const QString name = QStringLiteral("opt/tamvolo/bin/tamvolo.ini");
    try {
        if (std::strcmp(argv[2], "share") == 0 && argc == 5) {
            const QString prefix = QString::fromLocal8Bit(argv[3]);
            const int count = std::atoi(argv[4]);
            for (int i = 0; i < count; ++i) {
                TRegistryIniFile store(name, file);
                store.WriteInteger("Shared", prefix + QString::number(i), i);
                store.UpdateFile();
            }
            return 0;
        }
        if (std::strcmp(argv[2], "count") == 0) {
            for (;;) {
                TRegistryIniFile store(name, file);
                const int next = store.ReadInteger("Kill", "Counter", 0) + 1;
                store.WriteInteger("Kill", "Counter", next);
                store.WriteString("Kill", "Text", QString::number(next));
                store.UpdateFile();
            }
        }
    } catch (const tamvolo::Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 2;
}
