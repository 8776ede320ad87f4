// Junction switching.
#include "driving/TrackChanger.h"

#include "driving/TurnManager.h"

// Enables one of a junction's two rail colliders and disables the other, starting on CurrentTrack.
void TrackChanger::Start() { SetTracks(); }

void TrackChanger::SetTracks() {
  if (CurrentTrack) CurrentTrack->setEnabled(true);
  if (NewTrack) NewTrack->setEnabled(false);
}

// TurnManager calls this on every frame its condition holds, so repeating it must change nothing.
// Enabling before disabling avoids a moment with neither piece on.
void TrackChanger::ChangeTracks() {
  if (NewTrack) NewTrack->setEnabled(true);
  if (CurrentTrack) CurrentTrack->setEnabled(false);
}

void TrackChanger::describe(Describe<TrackChanger>& d) {
  d.field("NewTrack", &TrackChanger::NewTrack)
      .field("CurrentTrack", &TrackChanger::CurrentTrack)
      .field("_turnManager", &TrackChanger::_turnManager)
      .op("SetTracks", &TrackChanger::SetTracks)
      .op("ChangeTracks", &TrackChanger::ChangeTracks);
}
