/*
 * TrayContextFixture.h - a tray option context on the sample PPD: a scratch root whose
 * customisation file asks once with a 1 s wait, a print session (with a device URI when a test
 * talks to the test agent) and a "Tray" section written as property-list text by the test.
 */
#ifndef TESTS_TRAY_CONTEXT_FIXTURE_H
#define TESTS_TRAY_CONTEXT_FIXTURE_H

#include "ScratchRoot.h"
#include "SessionFixture.h"
#include "SnmpAgent.h"
#include "SnmpAgentTrays.h"
#include "TrayOptionContext.h"

#include <gtest/gtest.h>

#include <string>

/* The tray base OIDs as the sample driver names them. */
inline std::string TrayBaseOids()
{
    const char *names[] = {"InputSlot", "MediaType", "MediaColor", "MediaHole", "MediaWeight", "SecondSide"};
    std::string xml = "<key>BaseOid</key><dict>";
    for (int i = 0; i < 6; i++)
        xml += std::string("<key>") + names[i] + "</key><string>" + kSnmpAgentTrayBase + "." + std::to_string(i + 1) +
               "</string>";
    return xml + "</dict>";
}

/* Trays 1-5 at MIB indexes 1-5, the bypass tray at 6; "Auto" has no index. */
inline std::string TrayIndexes()
{
    std::string xml = "<key>TrayIndex</key><dict>";
    for (int i = 1; i <= 5; i++)
        xml += "<key>Tray" + std::to_string(i) + "</key><integer>" + std::to_string(i) + "</integer>";
    return xml + "<key>Manual</key><integer>6</integer></dict>";
}

/* Key tables of the sample driver: each choice stands for its own code only. */
inline std::string TrayKeyTables()
{
    return "<key>KeyTable</key><dict>"
           "<key>MediaType</key><dict>"
           "<key>Plain</key><dict><key>MediaType</key><integer>1</integer></dict>"
           "<key>Recycled</key><dict><key>MediaType</key><integer>2</integer></dict>"
           "<key>Thick</key><dict><key>MediaType</key><integer>4</integer></dict></dict>"
           "<key>MediaColor</key><dict>"
           "<key>White</key><dict><key>MediaColor</key><integer>1</integer></dict>"
           "<key>Yellow</key><dict><key>MediaColor</key><string>2</string></dict></dict>"
           "<key>MediaWeight</key><dict>"
           "<key>Normal</key><dict><key>MediaWeight</key><integer>2</integer></dict>"
           "<key>Heavy1</key><dict><key>MediaWeight</key><integer>3</integer></dict></dict>"
           "</dict>";
}

/* A "Tray" section with the MIB tables given (raw XML inside "MIB") and the default save flag. */
inline std::string TraySection(const std::string &mib, bool saveDefault = true)
{
    return "<dict><key>MIB</key><dict>" + mib +
           "</dict><key>TrayList</key><dict><key>TrayListSaveConfig</key><dict><key>Default</key>" +
           (saveDefault ? "<true/>" : "<false/>") + "</dict></dict></dict>";
}

/* A property list object from its XML text (owned), NULL when it does not parse. */
inline CFPropertyListRef ParsePlist(const std::string &xml)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">" + xml + "</plist>";
    CFDataRef data = CFDataCreate(NULL, (const UInt8 *)text.data(), (CFIndex)text.size());
    CFPropertyListRef plist = CFPropertyListCreateWithData(NULL, data, kCFPropertyListMutableContainers, NULL, NULL);
    CFRelease(data);
    return plist;
}

/* The UTF-8 text of a string entry of a dictionary, "<none>" when absent. */
inline std::string Entry(CFDictionaryRef dictionary, const char *key)
{
    CFStringRef name = CFStringCreateWithCString(NULL, key, kCFStringEncodingUTF8);
    CFTypeRef value = dictionary != NULL ? CFDictionaryGetValue(dictionary, name) : NULL;
    CFRelease(name);
    if (value == NULL)
        return "<none>";
    return CFGetTypeID(value) == CFStringGetTypeID() ? Text((CFStringRef)value) : "<not a string>";
}

/* The tray's entry of a "TrayListSetting" in a dictionary, NULL when absent. */
inline CFDictionaryRef TrayEntry(CFDictionaryRef dictionary, const char *tray)
{
    CFDictionaryRef list = dictionary != NULL
                               ? (CFDictionaryRef)CFDictionaryGetValue(dictionary, CFSTR("TrayListSetting"))
                               : NULL;
    if (list == NULL)
        return NULL;
    CFStringRef key = CFStringCreateWithCString(NULL, tray, kCFStringEncodingUTF8);
    CFDictionaryRef entry = (CFDictionaryRef)CFDictionaryGetValue(list, key);
    CFRelease(key);
    return entry;
}

class TrayContextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SnmpAgent::IsolateClientState();
        std::string plist = root_.root() + "/Library/Printers/Orvane/X7700/Plist";
        ScratchRoot::WriteFile(plist + "/PDECustomize.plist",
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                               "<key>Timeout</key><dict><key>SNMP</key><dict><key>Count</key><integer>0</integer>"
                               "<key>MilliSecond</key><integer>1000</integer></dict></dict></dict></plist>");
        ScratchRoot::WriteFile(plist + "/PDESettings.plist",
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                               "<key>SNMP</key><dict><key>ReadCommunity</key><string>" kSnmpAgentDefaultCommunity
                               "</string></dict></dict></plist>");
    }

    void TearDown() override
    {
        TrUtilClearContext(&trays_);
        session_.Close();
        agent_.Stop();
    }

    /* Opens the session (on the sample PPD, or none) and sets the context up from the
     * section's XML text. */
    ::testing::AssertionResult Setup(const std::string &section, const std::string &deviceURI = "",
                                     bool withPPD = true)
    {
        std::string ppd = std::string(PDE_SOURCE_DIR) + "/Models/X7700/Driver/X7700.ppd";
        ::testing::AssertionResult opened =
            session_.Open("X7700", withPPD ? ppd.c_str() : NULL, deviceURI.empty() ? NULL : deviceURI.c_str());
        if (!opened)
            return opened;
        CFDictionaryRef dictionary = (CFDictionaryRef)ParsePlist(section);
        if (dictionary == NULL)
            return ::testing::AssertionFailure() << "the section does not parse: " << section;
        Boolean ok = TrUtilSetupContext(&trays_, session_.session, dictionary);
        CFRelease(dictionary);
        return ok ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "TrUtilSetupContext gave false";
    }

    /* The tray index of a "QVInputSlot" choice, -1 when none. */
    SInt32 Tray(const char *key) const
    {
        for (SInt32 i = 0; i < trays_.trayCount; i++)
            if (Text(trays_.trays[i].key) == key)
                return i;
        return -1;
    }

    std::string Value(const char *tray, OSType code) const
    {
        return Text(TrUtilGetTrayOption(&trays_, Tray(tray), code));
    }

    ScratchRoot root_;
    SessionFixture session_;
    SnmpAgent agent_;
    TrayOptionContext trays_ = {};
};

#endif /* TESTS_TRAY_CONTEXT_FIXTURE_H */
