-- 10,000 short strings: a number turned into text, concatenated to a prefix
-- and searched for a digit through the string library.
return function()
  local n = 0
  local i = 10000
  while i > 0 do
    local t = "key" .. tostring(i)
    n = n + (string.find(t, "7", 1, true) or 0)
    i = i - 1
  end
  return n
end
