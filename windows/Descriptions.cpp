#include "windows/Descriptions.h"

#include "platform/pictures/BuiltInFile.h"
#include "platform/vcl/SysUtils.h"

std::string BuiltInDescription(const std::string& module)
{
    BuiltInFile file(QString::fromStdString(":/windows/" + module + ".form"));
    if (!file.Exists())
        throw EReadError("Error reading " + module + ".form: the window description is missing");
    return file.Bytes().toStdString();
}
