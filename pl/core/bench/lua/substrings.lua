-- 10,000 texts built by concatenation, a piece of each cut out and searched
-- through the string library: t = "abcdefghij" .. i, the 4 characters from
-- the 10th, and the position of the first "1" in them.
return function()
  local n = 0
  local i = 10000
  while i > 0 do
    local t = "abcdefghij" .. tostring(i)
    local u = string.sub(t, 10, 13)
    n = n + (string.find(u, "1", 1, true) or 0)
    i = i - 1
  end
  return n
end
