-- wrk script for the kill -9 runs: every request increments one line; each thread
-- counts what it sent and what was answered 200, and done() prints both sums.
local headers = { ["Content-Type"] = "application/json; charset=utf-8" }
local body = '{"story":"durable","lineValue":7,"emoji":2}'
local threads = {}
sent = 0
acked = 0

function setup(thread)
    table.insert(threads, thread)
end

function request()
    sent = sent + 1
    return wrk.format("POST", "/increment", headers, body)
end

function response(status, headers, body)
    if status == 200 then
        acked = acked + 1
    end
end

function done(summary, latency, requests)
    local s, a = 0, 0
    for _, thread in ipairs(threads) do
        s = s + thread:get("sent")
        a = a + thread:get("acked")
    end
    io.write(string.format("DURABLE sent=%d acked=%d\n", s, a))
end
