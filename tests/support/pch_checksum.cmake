# cmake -DPCH=FILE -P pch_checksum.cmake writes FILE.sum, the checksum of a
# precompiled header, for ccache's pch_external_checksum.
file(MD5 "${PCH}" checksum)
file(WRITE "${PCH}.sum" "${checksum}\n")
