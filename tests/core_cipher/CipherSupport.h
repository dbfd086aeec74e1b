/*
 * CipherSupport.h - helpers of the cipher and codec tests: the staged driver root (which holds
 * the shipped Plist/PDECipher.plist), a print session with a context whose cipher fields and
 * encryption targets a test sets, and hex helpers.
 */
#ifndef TESTS_CIPHER_SUPPORT_H
#define TESTS_CIPHER_SUPPORT_H

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "PDECoreCipher.h"
#include "PDECoreContext.h"
#include "PDECoreValueCodec.h"

/* Points the platform root at the staged root for the life of the object. */
class StagedRoot {
  public:
    StagedRoot() : StagedRoot(PDE_STAGE_ROOT) {}
    explicit StagedRoot(const std::string &root)
    {
        const char *old = getenv("PDE_ROOT");
        hadOld_ = old != NULL;
        if (hadOld_)
            old_ = old;
        setenv("PDE_ROOT", root.c_str(), 1);
        PDECipherReleaseSettings();
    }
    ~StagedRoot()
    {
        if (hadOld_)
            setenv("PDE_ROOT", old_.c_str(), 1);
        else
            unsetenv("PDE_ROOT");
        PDECipherReleaseSettings();
    }

  private:
    bool hadOld_ = false;
    std::string old_;
};

/* A print session of the X7700 queue with a context of the Output bundle. */
class CodecSession {
  public:
    CodecSession(SInt32 type, SInt32 keyID, SInt32 modelID, const std::vector<const char *> &targets)
    {
        PlatformPrintSessionCreate("X7700", NULL, NULL, &session_);
        context_ = PDECoreCreateContext(CFSTR("Output"), NULL);
        if (context_ == NULL || session_ == NULL)
            return;
        context_->session = session_;
        context_->jobTicketKey = CFSTR("X7700");
        context_->printerID = CFStringCreateWithCString(NULL, "X7700", kCFStringEncodingUTF8);
        context_->encryptionType = type;
        context_->encryptionKeyID = keyID;
        context_->encryptionModelID = modelID;
        if (!targets.empty()) {
            CFMutableArrayRef array = CFArrayCreateMutable(NULL, 0, &kCFTypeArrayCallBacks);
            for (const char *target : targets) {
                CFStringRef key = CFStringCreateWithCString(NULL, target, kCFStringEncodingUTF8);
                CFArrayAppendValue(array, key);
                CFRelease(key);
            }
            context_->encryptTargets = array;
        }
    }
    ~CodecSession()
    {
        if (context_ != NULL)
            PDECoreReleaseContextArgument(session_);
        if (session_ != NULL)
            PlatformPrintSessionRelease(session_);
    }
    CodecSession(const CodecSession &) = delete;
    CodecSession &operator=(const CodecSession &) = delete;

    PMPrintSession session() const { return session_; }
    PDECoreContext *context() const { return context_; }

  private:
    PMPrintSession session_ = NULL;
    PDECoreContext *context_ = NULL;
};

/* A CFString as UTF-8 ("<NULL>" for NULL). */
static inline std::string ToString(CFStringRef string)
{
    if (string == NULL)
        return "<NULL>";
    CFIndex length = CFStringGetLength(string);
    CFIndex needed = 0;
    CFStringGetBytes(string, CFRangeMake(0, length), kCFStringEncodingUTF8, '?', false, NULL, 0, &needed);
    std::string out((size_t)needed, '\0');
    CFStringGetBytes(string, CFRangeMake(0, length), kCFStringEncodingUTF8, '?', false, (UInt8 *)out.data(), needed,
                     &needed);
    return out;
}

/* Owns a CFString made by the code under test and gives its UTF-8 text. */
static inline std::string Take(CFStringRef string)
{
    std::string text = ToString(string);
    if (string != NULL)
        CFRelease(string);
    return text;
}

static inline CFStringRef MakeString(const std::string &utf8)
{
    return CFStringCreateWithBytes(NULL, (const UInt8 *)utf8.data(), (CFIndex)utf8.size(), kCFStringEncodingUTF8,
                                   false);
}

/* Bytes of an upper- or lower-case hex text. */
static inline std::vector<UInt8> FromHex(const std::string &hex)
{
    std::vector<UInt8> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back((UInt8)strtoul(hex.substr(i, 2).c_str(), NULL, 16));
    return bytes;
}

static inline std::string ToHex(const UInt8 *bytes, size_t count)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (size_t i = 0; i < count; i++) {
        hex += kDigits[bytes[i] >> 4];
        hex += kDigits[bytes[i] & 15];
    }
    return hex;
}

#endif /* TESTS_CIPHER_SUPPORT_H */
