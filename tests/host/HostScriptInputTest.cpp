/*
 * HostScriptInputTest.cpp - hostile scripts: a line without end (an endless stream of bytes)
 * is cut at the line limit with an error naming the line, a NUL inside a line makes the line an
 * error instead of ending it, and actions with missing or extra arguments are errors.
 */
#include "HostTestSupport.h"

#include <streambuf>

namespace {

/* Bytes of the endless stream handed out at most; far more than one script line may hold. */
const size_t kEndlessStreamCap = 4 * 1024 * 1024;

/* A stream of one byte repeated without a line end, like /dev/zero; it gives up (end of file)
 * after kEndlessStreamCap bytes so that a reader without a limit still ends. */
class EndlessBuffer : public std::streambuf {
public:
    explicit EndlessBuffer(char byte) : chunk_(64 * 1024, byte) {}
    size_t Given() const { return given_; }

protected:
    int_type underflow() override
    {
        if (given_ >= kEndlessStreamCap)
            return traits_type::eof();
        given_ += chunk_.size();
        setg(chunk_.data(), chunk_.data(), chunk_.data() + chunk_.size());
        return traits_type::to_int_type(chunk_[0]);
    }

private:
    std::string chunk_;
    size_t given_ = 0;
};

/* Runs the dialog on in; the outcome of RunCommands and what went to the error stream. */
HostRun RunStream(HostOptions options, std::istream &in)
{
    HostRun run;
    std::ostringstream out, err;
    HostApplyEnvironment(options);
    {
        HostDialog dialog(options, out, err);
        run.opened = dialog.Open();
        if (run.opened)
            run.ok = dialog.RunCommands(in, "script");
        dialog.Close();
    }
    run.out = out.str();
    run.err = err.str();
    return run;
}

TEST_F(HostTest, AnEndlessLineEndsTheScriptAtTheLineLimit)
{
    for (char byte : {'\0', 'x'}) {
        SCOPED_TRACE(byte == '\0' ? "zeros" : "letters");
        EndlessBuffer buffer(byte);
        std::istream in(&buffer);
        HostRun run = RunStream(DemoOptions(), in);
        ASSERT_TRUE(run.opened) << run.err;
        EXPECT_FALSE(run.ok);
        EXPECT_NE(run.err.find("script:1: the line is longer than 65536 bytes"), std::string::npos) << run.err;
        EXPECT_LT(buffer.Given(), kEndlessStreamCap) << "the reader went on past the limit";
        PlatformUIReset();
    }
}

TEST_F(HostTest, ALongLineIsAnErrorAndNothingAfterItRuns)
{
    std::string script = "panes\n" + std::string(70000, 'y') + "\npanes\n";
    HostRun run = Run(DemoOptions(), script);
    EXPECT_FALSE(run.ok);
    EXPECT_NE(run.err.find("script:2: the line is longer than 65536 bytes"), std::string::npos) << run.err;
    EXPECT_EQ(run.Lines().size(), 4u) << "only the first panes ran:\n" << run.out;

    /* A line of exactly the limit is still a line. */
    run = Run(DemoOptions(), "#" + std::string(65535, 'z') + "\npanes\n");
    EXPECT_TRUE(run.ok) << run.err.substr(0, 200);
    EXPECT_EQ(run.Lines().size(), 4u);
}

TEST_F(HostTest, ANulByteMakesTheLineAnErrorNotItsEnd)
{
    std::string script = std::string("choose pdlg 4 2\0 and more", 25) + "\nshow dialog\n";
    HostRun run = Run(DemoOptions(), script);
    EXPECT_FALSE(run.ok);
    EXPECT_NE(run.err.find("script:1: the line holds a NUL byte (in 'choose pdlg 4 2\\0 and more')"),
              std::string::npos)
        << run.err;
    /* The pane pop-up still shows the first pane: the cut line was not run. */
    EXPECT_NE(run.out.find("pdlg 4 popb 1 "), std::string::npos) << run.out;
}

TEST_F(HostTest, ActionsWithMissingOrExtraArgumentsAreErrors)
{
    const char *scripts[] = {
        "choose pdlg 4 2 7", "choose pdlg 4", "click pdlg 4 0 9", "key return now", "key",
        "activate now",      "resize 500 400 1", "resize 500",
    };
    for (const char *script : scripts) {
        SCOPED_TRACE(script);
        HostRun run = Run(DemoOptions(), std::string(script) + "\n");
        EXPECT_FALSE(run.ok);
        EXPECT_NE(run.err.find(std::string("script:1: ")), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(std::string("(in '") + script + "')"), std::string::npos) << run.err;
        PlatformUIReset();
    }
}

} // namespace
