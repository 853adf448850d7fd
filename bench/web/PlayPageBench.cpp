// PlayPageBench.cpp — the play benchmark's frame (bench/game) compiled for the browser: the real
// "GamePlay" scene, seeded, on a MultiStream board of ten unbreakable full rows, with 30 and then
// 999 balls bouncing in the band under them; each frame is Runtime::Frame(1/60 s) with the
// render pass into the 540 x 960 offscreen surface (the software path). Prints one line per ball
// count: the median and the 99th percentile of 480 frames in milliseconds. Run in a page by the
// web checks' bench (web/test/run.mjs bench); goal: 999 balls at most 8 ms median a frame.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "PlayBench.h"

namespace {

using namespace PlayBench;

class PageTurn : public PlayRun {
public:
    PageTurn(int rows, int balls) : PlayRun("bv_play_page_") {
        Frame(false);
        DrawRowsDown(rows);
        Frame(false);
        ShooterControl* shooter = TouchAndLift();
        if (!shooter || !shooter->IsThrowingBall()) throw std::runtime_error("the shot did not start");
        // The launcher's stream holds MaxBallLimit balls: keep as many as asked for.
        Game().SetBallStored(std::min(Game().BallStored(), balls - 1));
        ThrowFan(*shooter, false, [this] { Frame(false); });
        for (int i = 0; i < SpreadFrames; ++i) Frame(true);
    }
    void Frame(bool render) {
        Prepare();
        Step(render);
    }
    static int BallsAlive() { return int(Engine::FindGameObjectsWithTag("ball").size()); }
};

}  // namespace

int main() {
    for (int balls : {30, Balls}) {
        try {
            PageTurn turn(10, balls);
            std::vector<double> ms;
            for (int i = 0; i < 480; ++i) {
                const auto t = std::chrono::steady_clock::now();
                turn.Frame(true);
                ms.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count());
            }
            std::sort(ms.begin(), ms.end());
            std::printf("play frame: %d balls (%d in flight): median %.2f ms, p99 %.2f ms\n", balls,
                        PageTurn::BallsAlive(), ms[ms.size() / 2], ms[ms.size() * 99 / 100]);
        } catch (const std::exception& e) {
            std::printf("play frame: %d balls: %s\n", balls, e.what());
        }
    }
    return 0;
}
