// A Qt plugin such as a player may bring (QT_PLUGIN_PATH, QT_QPA_GENERIC_PLUGINS=tamloprobe): it
// writes the groups it runs with and the locale's character set into the file that
// TAMLO_PROBE_REPORT names, and adds nothing to the program.
#include <QGenericPlugin>
#include <QObject>
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <langinfo.h>
#include <string>
#include <unistd.h>

class ProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "probe_plugin.json")
public:
    QObject* create(const QString&, const QString&) override {
        gid_t real = 0;
        gid_t effective = 0;
        gid_t saved = 0;
        ::getresgid(&real, &effective, &saved);
        const char* to = std::getenv("TAMLO_PROBE_REPORT");
        std::ofstream report(to ? to : "/dev/null");
        report << "groups: " << real << ' ' << effective << ' ' << saved << '\n'
               << "codeset: " << ::nl_langinfo(CODESET) << '\n';
        return new QObject(this);
    }
};

#include "probe_plugin.moc"
