/*
 * Builds the list of world drawing jobs, and can run it in order on one context.
 */
#include "tools/art/world.h"

namespace art {

std::vector<ArtJob> WorldPictureJobs() {
    std::vector<ArtJob> jobs{DrawWorldBackgrounds, DrawWorldFigures, DrawWorldHud};
    // These groups return several jobs each, appended after the three whole-group ones.
    for (auto group : {WorldFieldJobs, WorldBannerJobs, WorldEffectJobs})
        for (ArtJob& job : group()) jobs.push_back(std::move(job));
    return jobs;
}

void DrawWorldPictures(ArtContext& ctx) {
    for (const ArtJob& job : WorldPictureJobs()) job(ctx);
}

}  // namespace art
