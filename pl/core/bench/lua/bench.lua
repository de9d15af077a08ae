-- Runs one of the programs beside this file several times and prints the
-- shortest processor time in milliseconds: lua5.4 bench.lua NAME [RUNS].
-- NAME "empty" runs nothing (the start-up cost of an instruction count).
local name, runs = arg[1], tonumber(arg[2] or "5")
local dir = arg[0]:match("^(.*)/") or "."
local program = name == "empty" and function() end or dofile(dir .. "/" .. name .. ".lua")
local best = math.huge
for _ = 1, runs do
  local t0 = os.clock()
  program()
  local ms = (os.clock() - t0) * 1000
  if ms < best then best = ms end
end
print(string.format("%.3f", best))
