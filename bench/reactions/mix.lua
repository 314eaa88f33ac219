-- wrk script: POSTs over 20 stories of 1,000 lines. The argument after "--" is the
-- share of "/current" in percent (default 10); the rest are "/increment".
local headers = { ["Content-Type"] = "application/json; charset=utf-8" }
local threads = {}
local current_percent = 10

function setup(thread)
    thread:set("id", #threads)
    table.insert(threads, thread)
end

function init(args)
    if args[1] then
        current_percent = tonumber(args[1])
    end
    math.randomseed(os.time() * 100 + id)
end

function request()
    local story = "story" .. math.random(0, 19)
    if math.random(100) <= current_percent then
        return wrk.format("POST", "/current", headers, '{"story":"' .. story .. '"}')
    end
    return wrk.format("POST", "/increment", headers,
        string.format('{"story":"%s","lineValue":%d,"emoji":%d}', story,
            math.random(0, 999), math.random(0, 4)))
end

function done(summary, latency, requests)
    local seconds = summary.duration / 1e6
    io.write(string.format("RESULT rps=%.0f p50_ms=%.2f p99_ms=%.2f requests=%d non2xx=%d errors=%d\n",
        summary.requests / seconds, latency:percentile(50) / 1000, latency:percentile(99) / 1000,
        summary.requests, summary.errors.status,
        summary.errors.connect + summary.errors.read + summary.errors.write + summary.errors.timeout))
end
