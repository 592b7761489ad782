// Where the system's 8-bit text is UTF-8, a Unicode settings file only ever takes UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "base/errors.h"
#include "config/profile_file.h"
#include "encoded_files.h"

namespace morvek {
namespace {

using test::Encoded;
using test::EncodedFiles;

TEST(ProfileEncoding, AUnicodeFileIsNeverGivenBytesOfAnotherEncoding) {
    for (const Encoded& file : EncodedFiles()) {
        SCOPED_TRACE(file.label);
        // None of these is valid UTF-8: a lead byte followed by a plain letter, a lead byte with
        // nothing after it, an encoded surrogate, and an overlong zero.
        for (const char* value : {"D:\\\xDC"
                                  "bersicht\\",
                                  "\xC3", "\xED\xA0\x80", "\xC0\x80"}) {
            ProfileFile ini(file.before);
            try {
                ini.WriteString("Common", "VidPath", value);
                ADD_FAILURE() << "stored " << value;
            } catch (const Error& error) {
                // The error must name section and key, so a user can tell which setting was
                // refused.
                EXPECT_NE(std::string(error.what()).find("Common/VidPath"), std::string::npos)
                    << error.what();
            }
            // A refused write must leave the file's bytes exactly as they were.
            EXPECT_EQ(ini.Bytes(), file.before);
        }
    }
}

}  // namespace
}  // namespace morvek
