/*
 * Registers the media components under the names content uses for them, then installs the music
 * playlist and the subtitles. The type names are lookup keys, so renaming one breaks content that
 * refers to it.
 */
#include "engine/core/World.h"
#include "game/media/CustomVideoPlayer.h"
#include "game/media/IntroVideoPlayerController.h"
#include "game/media/MusicManager.h"
#include "game/media/MusicPlaylist.h"
#include "game/media/RawImageVideoScaler.h"
#include "game/media/StreamVideo.h"

namespace game {
void RegisterSubtitles(engine::World& world);

void RegisterMedia(engine::World& world) {
    auto& types = world.Types();
    types.Register<MusicManager>("MusicManager");
    types.Register<StreamVideo>("StreamVideo");
    types.Register<IntroVideoPlayerController>("IntroVideoPlayerController");
    types.Register<CustomVideoPlayer>("CustomVideoPlayer");
    types.Register<RawImageVideoScaler>("RawImageVideoScaler");
    // Registering MusicManager creates none; this adds the listener that makes one at a later
    // scene change.
    InstallMusicPlaylist(world);
    RegisterSubtitles(world);
}
}  // namespace game
