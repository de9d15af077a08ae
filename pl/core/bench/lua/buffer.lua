-- A buffer of 10,000 bytes: each byte set, then all of them summed.
return function()
  local b = {}
  for i = 1, 10000 do b[i] = i & 255 end
  local s = 0
  for i = 1, 10000 do s = s + b[i] end
  return s
end
