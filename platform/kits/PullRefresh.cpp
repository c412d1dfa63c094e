/*
 * Decides, from the pull distance and whether a finger holds the list, when a refresh starts and
 * ends. Changes of state go through moveTo, which drops moves to the current state.
 */
#include "kits/PullRefresh.h"

namespace kits {

PullRefreshMachine::PullRefreshMachine(double threshold) : threshold_(threshold) {}

bool PullRefreshMachine::update(double pull, bool dragging) {
    switch (state_) {
        case State::Refreshing:
        case State::NoMoreData:
            return false;
        case State::ReadyToRefresh:
            // The release is judged by the state reached while dragging, not by the pull passed
            // with it.
            if (!dragging) {
                moveTo(State::Refreshing);
                return true;
            }
            break;
        case State::Idle:
        case State::Pulling:
            if (!dragging) {
                moveTo(State::Idle);
                return false;
            }
            break;
    }
    // A finger holds the list.
    if (pull > threshold_) {
        // The threshold itself is not enough: with 54, a pull of 54 is still Pulling.
        moveTo(State::ReadyToRefresh);
    } else if (pull > 0) {
        moveTo(State::Pulling);
    } else {
        moveTo(State::Idle);
    }
    return false;
}

bool PullRefreshMachine::beginRefreshing() {
    if (state_ == State::Refreshing || state_ == State::NoMoreData) return false;
    moveTo(State::Refreshing);
    return true;
}

bool PullRefreshMachine::endRefreshing() {
    if (state_ != State::Refreshing) return false;
    moveTo(State::Idle);
    return true;
}

void PullRefreshMachine::endRefreshingWithNoMoreData() {
    moveTo(State::NoMoreData);
}

void PullRefreshMachine::resetNoMoreData() {
    if (state_ == State::NoMoreData) moveTo(State::Idle);
}

void PullRefreshMachine::moveTo(State state) {
    if (state == state_) return;
    const State from = state_;
    state_ = state;
    // state_ is already the new one here, so a listener that asks for the state sees it.
    if (listener_) listener_(from, state);
}

}  // namespace kits
