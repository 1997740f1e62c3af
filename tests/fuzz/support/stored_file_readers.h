// The readers of the files and replies that the learned engines, self-update, webhooks, the
// schedule, the dailies and the social queue take from outside, in the form that fuzz_targets.cpp
// lists them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmor::fuzz {

using Seeds = std::vector<std::string>;

void read_model_file(std::string_view bytes);
Seeds model_file_seeds();

void read_model_pack(std::string_view bytes);
Seeds model_pack_seeds();

void read_engine_data(std::string_view bytes);
Seeds engine_data_seeds();

void read_release(std::string_view bytes);
Seeds release_seeds();

void read_program_file(std::string_view bytes);
Seeds program_file_seeds();

void read_retry_after(std::string_view bytes);
Seeds retry_after_seeds();

void read_schedule(std::string_view bytes);
Seeds schedule_seeds();

void read_dailies_request(std::string_view bytes);
Seeds dailies_request_seeds();

void read_social_queue(std::string_view bytes);
Seeds social_queue_seeds();

}  // namespace velmor::fuzz
