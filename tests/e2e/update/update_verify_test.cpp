// The command line's verify mode on the practice feed's staged release, as a user checks a
// download by hand.
#include "core/net/http_client.h"
#include "e2e/update/update_fixture.h"
#include "platform/process.h"

namespace velmor::e2e {
namespace {

class UpdateVerify : public UpdateTest {
 protected:
  // The staged release's file, fetched over the feed's TLS as a browser would.
  std::string download(std::string_view name) const {
    const DynValue outside = (*read_json_file(velmor.folder() / "service.json"))["outside"];
    // The host is read from the service.json in the program's folder. ca_file gives the authority
    // that the feed's certificate is checked against, and a proxy set in the environment is passed
    // over.
    const HttpAnswer answer =
        http_fetch({.url = fmt::format("https://{}/files/v5.7.4/{}",
                                       outside["release_feed_host"].text(), name),
                    .proxy_from_environment = false,
                    .ca_file = outside["ca_file"].text()});
    EXPECT_EQ(answer.status, 200) << name;
    return answer.body;
  }
  platform::ChildOutput verify(const Path& archive, const Path& manifest) const {
    // Runs the program itself as a child in the fixture's environment and hands it both files by
    // path.
    return platform::run_captured(
        {.args = {velmor.file().string(), "--verify-update", archive.string(), manifest.string()},
         .env = velmor.environment},
        "", 60);
  }
};

TEST_F(UpdateVerify, PassesTheStagedZipAndRefusesAChangedOne) {
  stage({{"tag", "v5.7.4"}, {"shape", "zip"}});
  const Path archive = scratch.write("Velmor-5.7.4.zip", download("Velmor-5.7.4.zip"));
  const Path manifest = scratch.write("Velmor.manifest.json", download("Velmor.manifest.json"));

  const platform::ChildOutput passed = verify(archive, manifest);
  EXPECT_EQ(passed.exit_code, 0) << passed.out << passed.err;
  EXPECT_EQ(passed.out, "OK: Velmor 5.7.4 is signed and intact.\n");

  // Only the archive changes between the two runs; the manifest stays as signed, so the refusal
  // comes from the archive no longer matching it.
  append_to_file(archive, "one more line\n");
  const platform::ChildOutput refused = verify(archive, manifest);
  // The exit code alone tells the outcome, 0 for intact and 2 for refused; the refusal's text goes
  // to the standard output as well.
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_EQ(refused.out,
            "REFUSED: The download does not match what Velmor signed - it is damaged or has been "
            "altered in transit. It has NOT been installed.\n");
}

}  // namespace
}  // namespace velmor::e2e
