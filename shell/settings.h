// The program's deployment settings and the names it gives itself. The
// settings file is the first of: the file named by the environment variable
// VODODODIZO_SETTINGS; $XDG_CONFIG_HOME/vOdoDodizo/vOdoDodizo.ini;
// vOdoDodizo/vOdoDodizo.ini in each folder of $XDG_CONFIG_DIRS;
// vOdoDodizo.ini beside the executable (FindSettingsFile in
// platform/rtl/settings.h). Its syntax is that of TIniFile; the keys it may
// hold are those of the table in settings.cpp.
#pragma once

#include "platform/rtl/settings.h"

#include <QString>

struct TConnectionSettings {
    QString Server;
    int Port = 5432;
    QString Database;
};

class TSettings {
public:
    static TSettings& Instance();
    // Looks for the file and reads it again (tests point the environment at
    // another file). Raises EIniFileError when no file is found (listing the
    // places looked at), and for a file that breaks the rules, holds a
    // section or key the program does not read, or a port that is not a
    // number from 1 to 65535; the values read before stay then.
    void Reload();
    // Where the file is looked for, and the one found.
    static TSettingsLookup Lookup();
    QString FilePath() const { return ini_.FileName(); }

    QString Value(const QString& section, const QString& key, const QString& def = QString()) const;

    // [conVuxMob], [conVuxGen], [conVux]: Server, Port (default 5432; empty
    // counts as not given), Database.
    TConnectionSettings Connection(const QString& section, const QString& defaultDatabase) const;
    QString AccountUserName() const;       // [Account] UserName, default "vux"
    QString AccountPassword() const;       // [Account] Password, none by default
    QString LoginServicePassword() const;  // [Login] ServicePassword
    QString SoundsHost() const;            // [Sounds] Host
    QString SoundsCAFile() const;          // [Sounds] CAFile
    // [Database] CAFile: the certificates the database servers' certificates
    // must chain to; none: the system's trusted certificates. (Both CA files
    // given by a relative path lie beside the settings file.)
    QString DatabaseCAFile() const;

private:
    TSettings();
    // A file named by a key: a relative path is taken from the settings
    // file's folder.
    QString FileValue(const QString& section, const QString& key) const;
    TIniFile ini_;
};

// How the program names itself to the database server (application_name) and
// to the sound-file server (User-Agent).
QString ProgramApplicationName();
QString ProgramHttpUserAgent();
