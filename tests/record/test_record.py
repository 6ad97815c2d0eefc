"""placeholder"""
def test_placeholder(program, frames):
    pass
