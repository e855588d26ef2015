#include "core/records/uploaded_file.h"

#include <gtest/gtest.h>

namespace welmora {
namespace {

struct ReadCase
{
    const char* json;
    std::optional<UploadedFile> expected;
};

TEST(UploadedFile, ReadsStoredObjectsAndDropsDamagedOnes)
{
    const ReadCase cases[] = {
        {R"({"path":" /u/file_1_0.png ","name":" a.png ","type":"file"})",
         UploadedFile{"/u/file_1_0.png", "a.png", "image"}},
        {R"({"path":"/u/file_1_1.pdf"})", UploadedFile{"/u/file_1_1.pdf", "file_1_1.pdf", "file"}},
        {R"({"path":"C:\\docs\\x.JPEG","name":""})", UploadedFile{"C:\\docs\\x.JPEG", "x.JPEG", "image"}},
        // The fallback name is trimmed as a stored one is, so the file reads back the same once stored.
        {R"({"path":"/tmp/ a.jpg"})", UploadedFile{"/tmp/ a.jpg", "a.jpg", "image"}},
        {R"({"path":"  ","name":"a.png"})", std::nullopt},
        {R"({"name":"a.png"})", std::nullopt},
        {R"("just text")", std::nullopt},
    };
    for (const ReadCase& c : cases) {
        const std::optional<UploadedFile> read = tryUploadedFileFromJson(Json::parse(c.json));
        EXPECT_EQ(read, c.expected) << c.json;
        if (read) {
            EXPECT_EQ(tryUploadedFileFromJson(toJson(*read)), read) << c.json;
        }
    }
}

TEST(UploadedFile, JsonFormAndFirstImage)
{
    const std::vector<UploadedFile> files = {makeUploadedFile("/u/b.pdf", "b.pdf"),
                                             makeUploadedFile(" ", "blank.png"),
                                             makeUploadedFile(" /u/c.webp ", "c.webp")};
    EXPECT_EQ(toJson(files[0]), Json::parse(R"({"path":"/u/b.pdf","name":"b.pdf","type":"file"})"));
    EXPECT_EQ(firstImagePath(files), "/u/c.webp");
    EXPECT_EQ(firstImagePath({files[0]}), "");
    for (const UploadedFile& file : files)
        EXPECT_EQ(tryUploadedFileFromJson(toJson(file)).value_or(UploadedFile{}).name,
                  file.path == " " ? "" : file.name);
}

} // namespace
} // namespace welmora
